#include "scambo/app/batchnotifier.h"

#include "platform/filenames.h"
#include "platform/newfile.h"

#include <QDateTime>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace ulvo::scambo {

namespace {

QString userName()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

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

// One message, one line of the log.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    text.replace(QLatin1Char('\n'), QLatin1String(" / "));
    text.replace(QLatin1Char('\r'), QLatin1String(" / "));
    return text.trimmed();
}

} // namespace

bool AppendToLog(const QString &folder, const QString &command, const QString &kind, const QString &text)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
        + userName() + QLatin1Char(' ') + command + QLatin1Char(' ') + kind + QStringLiteral(": ") + oneLine(text)
        + QLatin1Char('\n');
    // One write per line, appended: runs of several programs do not mix lines.
    const QString path = platform::FileNames::resolve(folder, QString::fromLatin1(kLogFile));
    QString why;
    if (!platform::NewFile::append(path, line.toUtf8(), &why)) {
        QTextStream(stderr) << path << ": " << why << Qt::endl;
        return false;
    }
    return true;
}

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

void BatchNotifier::note(const QString &text)
{
    if (!m_folder.isEmpty())
        AppendToLog(m_folder, m_command, QStringLiteral("dettaglio"), text);
}

void BatchNotifier::write(const QString &kind, const QString &text)
{
    QTextStream(stderr) << "scambo " << m_command << " " << kind << ": " << oneLine(text) << Qt::endl;
    if (!m_folder.isEmpty())
        AppendToLog(m_folder, m_command, kind, text);
}

} // namespace ulvo::scambo
