/*
 * Builds one driver control file line by line in a temporary and puts it in place at Commit.
 * Values pass through Word or Quoted, which return them unchanged or throw, before WriteLine
 * encodes the finished line. A failure is remembered only when the step ran inside Guarded, which
 * is what makes a later Commit refuse.
 */
#include "rq740ol/controlfile.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "rq740ol/driverclaim.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

bool HasLineBreakOrBar(const QString &text)
{
    return text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

ControlFile::ControlFile(const QString &name)
    : m_name(name)
    , m_file(platform::FileNames::resolve(DriverSettings::DriverFolder(), name))
{
    if (!m_file.open())
        throw Error(QStringLiteral("Impossibile creare \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

void ControlFile::WriteLine(const QString &line)
{
    const QByteArray bytes = platform::Cp1252::encode(line) + QByteArrayLiteral("\r\n");
    if (!m_file.write(bytes))
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

void ControlFile::Guarded(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (...) {
        // Set before the error travels on, so Commit still refuses if a caller swallows the
        // exception.
        m_spoilt = true;
        m_file.cancel();
        throw;
    }
}

void ControlFile::Commit()
{
    if (m_spoilt)
        throw Error(QStringLiteral("%1: il file non è stato scritto per l'errore precedente").arg(m_name));
    // Never put in place under a driver run, of this program or another.
    DriverClaim claim;
    // Join tolerates other claims of this process but throws while one of them runs the driver, or
    // when another program holds the folder lock. The claim is local, so it is held until the file
    // is closed.
    claim.Take(DriverClaim::Kind::Join);
    if (!m_file.commit() || !m_file.close())
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(m_file.fileName(), m_file.errorString()));
}

QString ControlFile::Word(const QString &what, const QString &text) const
{
    // isSpace also covers tab, CR and LF, so "A B" is refused here though Quoted accepts it.
    for (const QChar c : text) {
        if (c.isSpace() || c == QLatin1Char('|'))
            Refuse(what, text, QStringLiteral("spazi, \"|\" o a capo"));
    }
    return text;
}

QString ControlFile::Quoted(const QString &what, const QString &text) const
{
    if (text.contains(QLatin1Char('"')) || HasLineBreakOrBar(text))
        Refuse(what, text, QStringLiteral("virgolette, \"|\" o a capo"));
    return text;
}

void ControlFile::Refuse(const QString &what, const QString &text, const QString &forbidden) const
{
    throw Error(QStringLiteral("%1: %2 \"%3\" non può contenere %4").arg(m_name, what, text, forbidden));
}

} // namespace rq740ol
