#include "platform/pageopener.h"

#include "platform/regularfile.h"
#include "platform/systemerror.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char kOpener[] = "xdg-open";
// The head of the page that holds its title.
constexpr qint64 kHeadBytes = 64 * 1024;
// Of the opener's output, what is looked through for the title: a text
// browser writes the title first.
constexpr qint64 kOutputBytes = 4 * 1024 * 1024;
// The property of a running opener that holds its output's descriptor.
constexpr char kOutputFd[] = "outputFd";

// The page's title with its blanks made single; empty when it has none or
// cannot be read.
QString pageTitle(const QString &page)
{
    QFile file;
    if (!RegularFile::open(file, page).isEmpty())
        return {};
    static const QRegularExpression title(QStringLiteral("<title[^>]*>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = title.match(QString::fromUtf8(file.read(kHeadBytes)));
    if (!found.hasMatch())
        return {};
    QString text = found.captured(1);
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text.simplified();
}

// What the opener wrote on its standard output, from the start of its file.
QString outputOf(int fd)
{
    QByteArray bytes;
    char buffer[64 * 1024];
    while (bytes.size() < kOutputBytes) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, bytes.size());
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return QString::fromUtf8(bytes).simplified();
}

} // namespace

PageOpener::PageOpener(QObject *parent)
    : QObject(parent)
{
}

PageOpener::~PageOpener()
{
    // Ended here, the openers tell nobody.
    for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
        process->disconnect(this);
        const int output = process->property(kOutputFd).toInt();
        process->kill();
        process->waitForFinished();
        delete process;
        ::close(output);
    }
}

void PageOpener::open(const QString &page)
{
    PageOutcome outcome;
    outcome.page = page;
    outcome.opener = QStandardPaths::findExecutable(QString::fromLatin1(kOpener));
    if (outcome.opener.isEmpty()) {
        outcome.is = PageOutcome::Is::NoOpener;
        emit ended(outcome);
        return;
    }
    // The opener's standard output: a file in memory, gone with the last
    // process that holds it.
    const int output = ::memfd_create("ulvo-page-opener", MFD_CLOEXEC);
    if (output < 0) {
        outcome.is = PageOutcome::Is::NotStarted;
        outcome.error = SystemError(errno);
        emit ended(outcome);
        return;
    }
    auto *process = new QProcess(this);
    process->setProperty(kOutputFd, output);
    process->setProgram(outcome.opener);
    process->setArguments({page});
    process->setWorkingDirectory(QFileInfo(page).absolutePath());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setChildProcessModifier([output] { ::dup2(output, STDOUT_FILENO); });
    const QString title = pageTitle(page);
    const auto finish = [this, process, output, outcome](PageOutcome::Is is, int exitCode, const QString &error) {
        PageOutcome said = outcome;
        said.is = is;
        said.exitCode = exitCode;
        said.error = error;
        ::close(output);
        process->disconnect(this);
        process->deleteLater();
        emit ended(said);
    };
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(PageOutcome::Is::NotStarted, 0, process->errorString());
    });
    connect(process, &QProcess::finished, this,
            [output, title, finish](int exitCode, QProcess::ExitStatus status) {
                if (status == QProcess::CrashExit)
                    finish(PageOutcome::Is::Failed, -1, QString());
                else if (exitCode != 0)
                    finish(PageOutcome::Is::Failed, exitCode, QString());
                else if (!title.isEmpty() && outputOf(output).contains(title))
                    finish(PageOutcome::Is::AsText, 0, QString());
                else
                    finish(PageOutcome::Is::Shown, 0, QString());
            });
    process->start();
}

} // namespace platform
