/*
 * Reports a run's messages without waiting for anyone: each goes to standard error at once and
 * then to the log file when a folder is set. Messages and log lines meet in write, which hands
 * them on to append; notes go to append alone. Until setLogFolder gives a folder, notes are
 * queued, while messages reach standard error only and are not added to the log later.
 */
#include "scambo/app/batchnotifier.h"

#include "platform/filenames.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"

#include <QTextStream>

#include <utility>

namespace ulvo::scambo {

namespace {

const char *kindName(Notifier::Kind kind)
{
    switch (kind) {
    case Notifier::Kind::Information: return "info";
    case Notifier::Kind::Warning: return "avviso";
    case Notifier::Kind::Critical: return "errore";
    case Notifier::Kind::Question: return "domanda";
    case Notifier::Kind::Plain: return "messaggio";
    }
    return "messaggio";
}

} // namespace

BatchNotifier::BatchNotifier(QString command)
    : m_command(std::move(command))
{
}

void BatchNotifier::message(Kind kind, const QString &text, const QString &title)
{
    write(QString::fromLatin1(kindName(kind)), title.isEmpty() ? text : title + QStringLiteral(": ") + text);
}

Notifier::Answer BatchNotifier::question(const QString &text, const QString &title, Answer defaultAnswer)
{
    message(Kind::Question, text, title);
    return defaultAnswer;
}

void BatchNotifier::log(const QString &text)
{
    write(QStringLiteral("info"), text);
}

void BatchNotifier::setLogFolder(const QString &folder)
{
    m_folder = folder;
    // The queue is emptied before the loop, so notes that come back through note while the folder
    // is still empty are queued again, not lost.
    for (const QString &text : std::exchange(m_notes, {}))
        note(text);
}

void BatchNotifier::note(const QString &text)
{
    if (m_folder.isEmpty())
        m_notes << text;
    else
        append(QStringLiteral("dettaglio"), text);
}

void BatchNotifier::write(const QString &kind, const QString &text)
{
    QTextStream(stderr) << "scambo " << m_command << " " << kind << ": " << installation::OneLine(text) << Qt::endl;
    append(kind, text);
}

void BatchNotifier::append(const QString &kind, const QString &text)
{
    if (m_folder.isEmpty())
        return;
    QString why;
    // The append comes first in the test, so later lines are still tried after one has failed;
    // m_toldUnwritten silences only the repeated warning.
    if (AppendToLog(m_folder, m_command, kind, text, &why) || m_toldUnwritten)
        return;
    m_toldUnwritten = true;
    QTextStream(stderr) << "scambo " << m_command << " avviso: "
                        << LoadResString(ulvo::strings::scambo::kStrRunLogNotWritten)
                               .arg(platform::FileNames::resolve(m_folder, QString::fromLatin1(kLogFile)), why)
                        << Qt::endl;
}

} // namespace ulvo::scambo
