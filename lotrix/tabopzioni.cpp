/*
 * Applies the lines of the options section to the separators and the date picture. Load splits
 * each line and remembers its key for lines that have none, and apply acts on the keys it knows.
 * Values take effect in file order, so a later one overwrites an earlier one.
 */
#include "lotrix/tabopzioni.h"

#include "lotrix/ean128servizio.h"
#include "lotrix/profilesection.h"

#include <array>

namespace lotrix {

namespace {

// The position in this array is the number written in the profile, so the order must not change.
const std::array<QString, 4> kDatePictures = {QStringLiteral("dd/mm/yyyy"), QStringLiteral("dd/mm/yy"),
                                              QStringLiteral("yyyymmdd"), QStringLiteral("yymmdd")};

} // namespace

QString TabOpzioni::DateFormatOf(qint32 number)
{
    if (number < 0 || number >= static_cast<qint32>(kDatePictures.size()))
        return {};
    return kDatePictures[static_cast<std::size_t>(number)];
}

void TabOpzioni::Load(const QString &sFile)
{
    // Lines before the first "=" have no key and are skipped. After "FORMATO_DATA=1" a line "3" is
    // applied to the same key and leaves "yymmdd".
    QString lastKey;
    bool haveKey = false;
    for (const QString &line : ProfileSection::dataLines(sFile, QStringLiteral("[OPZIONI]"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0) {
            lastKey = line.left(equals);
            haveKey = true;
            apply(lastKey, line.mid(equals + 1));
        } else if (haveKey) {
            apply(lastKey, line);
        }
    }
}

void TabOpzioni::apply(const QString &key, const QString &value)
{
    if (key == QLatin1String("FORMATO_DATA")) {
        // A number out of range leaves the picture as it was.
        if (const std::optional<qint32> number = Ean128Servizio::ReadNumber(value))
            m_formatData = DateFormatOf(*number);
    } else if (key == QLatin1String("COD_SEP_START")) {
        // The decoding always brackets codes in "(" and ")".
        m_sepStart = QStringLiteral("(");
    } else if (key == QLatin1String("COD_SEP_END")) {
        m_sepEnd = QStringLiteral(")");
    }
}

} // namespace lotrix
