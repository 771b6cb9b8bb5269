/*
 * Loads the translations, then reads a question box's button captions back as plain text and
 * compares them with the Italian ones, before and after a second load.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

using namespace platform;

namespace {
QString buttonText(const QMessageBox &box, QMessageBox::StandardButton which)
{
    const QAbstractButton *b = box.button(which);
    // The & in a caption marks its shortcut key and is no part of the word compared. A button the
    // box lacks gives a placeholder, so the comparison fails without dereferencing null.
    return b ? b->text().remove(QLatin1Char('&')) : QStringLiteral("<none>");
}
} // namespace

// The standard buttons of every question the programs ask read Italian.
TEST(QtTranslations, StandardQuestionButtonsReadItalian)
{
    ASSERT_TRUE(AppLocale::installTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(buttonText(box, QMessageBox::Yes), QStringLiteral("Sì"));
    EXPECT_EQ(buttonText(box, QMessageBox::No), QStringLiteral("No"));
    EXPECT_EQ(buttonText(box, QMessageBox::Cancel), QStringLiteral("Annulla"));
    // Loading again keeps them so.
    EXPECT_TRUE(AppLocale::installTranslations());
    EXPECT_EQ(buttonText(box, QMessageBox::Yes), QStringLiteral("Sì"));
}
