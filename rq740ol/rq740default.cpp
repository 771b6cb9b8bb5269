/*
 * Builds the default codes file by joining two sources: the values passed by the caller and the
 * group headers found in the network file. AddDefault first turns the values into a block of
 * lines, then scans the network file and writes that block under each group whose header names the
 * department. Output goes through m_file, and Commit must follow the last AddDefault for it to
 * take effect.
 */
#include "rq740ol/rq740default.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/regularfile.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740olmain.h"

#include <QFile>

namespace rq740ol {

namespace {

const QString kNetworkFile = QStringLiteral("Network.ctl");

// Paired by index with the values array in AddDefault, so both must keep the same order and
// length. The closing blank of each entry is the separator before the value.
const char *const kKeywords[] = {
    "1033 NUMERIC ", "1034 NUMERIC ", "1032 NUMERIC ", "1069 NUMERIC ", "1035 NUMERIC ", "1036 NUMERIC ",
    "1043 NUMERIC ", "1057 NUMERIC ", "1038 FLAG ",    "1039 NUMERIC ", "1040 FLAG ",    "1041 NUMERIC ",
};

QStringList NetworkLines()
{
    const QString path = platform::FileNames::resolve(DriverSettings::DriverFolder(), kNetworkFile);
    if (!QFile::exists(path))
        throw Error(QStringLiteral("\"%1\" mancante: la descrizione della rete va creata prima").arg(path));
    QString why;
    const std::optional<QByteArray> bytes = platform::RegularFile::read(path, Rq740olMain::kMaxControlBytes, &why);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile leggere \"%1\": %2").arg(path, why));
    // Splitting at the line feed leaves a carriage return on the end of CR LF lines;
    // GroupOfDepartment trims it off.
    return platform::Cp1252::decode(*bytes).split(QLatin1Char('\n'));
}

} // namespace

Rq740Default::Rq740Default()
    : m_file(QStringLiteral("Default.ctl"))
{
}

void Rq740Default::AddDefault(int CodRep, const QString &CodFormEtich, const QString &CodCliche,
                              const QString &CodSecMes, const QString &CodMesPromo, const QString &CodTabIva1,
                              const QString &CodTabIva2, const QString &CodTabBarCode, const QString &CodTabTara,
                              const QString &CodTipoData1, const QString &CodDurata1, const QString &CodTipoData2,
                              const QString &CodDurata2)
{
    m_file.Guarded([&] {
        const QString values[] = {CodFormEtich, CodCliche,  CodSecMes,    CodMesPromo, CodTabIva1,   CodTabIva2,
                                  CodTabBarCode, CodTabTara, CodTipoData1, CodDurata1,  CodTipoData2, CodDurata2};
        // The block is the same for each group, so it is built once, before any line is written: a
        // value that makes Word throw leaves no half-written group behind.
        QStringList block;
        for (std::size_t i = 0; i < std::size(values); ++i) {
            if (!values[i].isEmpty())
                block.append(QLatin1String(kKeywords[i])
                             + m_file.Word(QStringLiteral("il valore %1 del reparto %2")
                                               .arg(QLatin1String(kKeywords[i]).left(4))
                                               .arg(CodRep),
                                           values[i]));
        }
        // Added even when no value was given, so a matching group then gets just its name and an
        // empty line.
        block.append(QString());
        // The network file is read afresh on each call. Several groups may match and each gets the
        // whole block; a department without a group writes nothing and raises no error.
        for (const QString &line : NetworkLines()) {
            const QString group = GroupOfDepartment(line, CodRep);
            if (group.isEmpty())
                continue;
            m_file.WriteLine(group);
            for (const QString &text : std::as_const(block))
                m_file.WriteLine(text);
        }
    });
}

void Rq740Default::Commit()
{
    m_file.Commit();
}

QString Rq740Default::GroupOfDepartment(const QString &line, int CodRep)
{
    const QString header = line.trimmed();
    if (!header.startsWith(QLatin1Char('#')))
        return QString();
    // Name, type, department and second number; with fewer words there is
    // no department word.
    const QStringList words = header.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 4)
        return QString();
    const QString wanted = CodRep == 0 ? QStringLiteral("900") : QString::number(CodRep);
    // The department is compared as text, so "07" does not match 7. For department 7, "#G1 KL 7 2"
    // returns "#G1", with the "#" that the output line needs.
    return words[2] == wanted ? words[0] : QString();
}

} // namespace rq740ol
