#pragma once
// Helpers of the scale-text tests: expected texts written with "␛" where the
// escape character goes, and runs in the editors' usual font.
#include "ulvo95/scaletext/scaletext.h"
#include "tests/support/qstringprint.h"
#include "tests/support/richtextbuilder.h"

namespace ulvo::test {

inline QString scale(const QString &shown)
{
    QString text = shown;
    return text.replace(QChar(0x241B), scaletext::ScaleCode::kEscape);
}

inline testing_support::Run r(const QString &text, double size = 12, bool bold = false)
{
    return testing_support::Run{text, QStringLiteral("Arial"), size, bold};
}

} // namespace ulvo::test
