#include "installation/installationlog.h"

#include "platform/filenames.h"
#include "platform/newfile.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTextStream>

#include <pwd.h>
#include <unistd.h>

namespace ulvo::installation {

namespace {

QString userName()
{
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

QString OneLine(QString text)
{
    // A blank line between paragraphs is one break, as is each line's end.
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n][\\s]*"));
    return text.trimmed().replace(breaks, QStringLiteral(" / "));
}

bool AppendToLog(const QString &folder, const QString &command, const QString &kind, const QString &text,
                 QString *why)
{
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ')
        + userName() + QLatin1Char(' ') + command + QLatin1Char(' ') + kind + QStringLiteral(": ") + OneLine(text)
        + QLatin1Char('\n');
    // One write per line, appended: runs of several programs do not mix lines.
    const QString path = platform::FileNames::resolve(folder, QString::fromLatin1(kLogFile));
    QString failure;
    if (!platform::NewFile::append(path, line.toUtf8(), &failure)) {
        if (why)
            *why = failure;
        else
            QTextStream(stderr) << path << ": " << failure << Qt::endl;
        return false;
    }
    return true;
}

} // namespace ulvo::installation
