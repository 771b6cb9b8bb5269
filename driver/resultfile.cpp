#include "driver/resultfile.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "rq740ol/recordlayouts.h"

#include <QDir>
#include <QFile>

namespace vx::ResultFile {

namespace {

bool g_spoilNext = false;
bool g_writeNone = false;

// The last field of the first line becomes a text no number can be read from.
void Spoil(const ReceivedJob &job, QStringList &lines)
{
    QString error;
    auto fields = lines.isEmpty() ? std::nullopt : rq740ol::RecordSyntax::Split(lines.first(), &error);
    if (fields && fields->size() > 2) {
        fields->last() = QStringLiteral("#!");
        lines.first() = rq740ol::RecordSyntax::Join(*fields);
    } else {
        lines.prepend(rq740ol::RecordSyntax::Join({job.RecordCode(), QStringLiteral("#!")}));
    }
}

} // namespace

void SpoilNext()
{
    g_spoilNext = true;
}

void WriteNone()
{
    g_writeNone = true;
}

void Append(const SimulatorStore &store, const ReceivedJob &job, const QStringList &lines)
{
    if (job.resultFile.isEmpty() || g_writeNone)
        return;
    QStringList written = lines;
    if (g_spoilNext) {
        g_spoilNext = false;
        Spoil(job, written);
    }
    const QString folder = platform::FileNames::resolve(store.Folder(), QStringLiteral("Rec-File"));
    QDir().mkpath(folder);
    const QString path = platform::FileNames::resolve(folder, job.resultFile);
    QByteArray bytes;
    for (const QString &line : std::as_const(written))
        bytes += platform::Cp1252::encode(line) + QByteArrayLiteral("\r\n");
    QString why;
    if (!platform::NewFile::append(path, bytes, &why))
        throw StoreError(QStringLiteral("%1: %2").arg(path, why));
}

} // namespace vx::ResultFile
