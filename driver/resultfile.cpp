/*
 * Writes the text of an answered enquiry to the job's result file, spoiling it first when a fault
 * was asked for. Two settings shared by the whole program steer Append: SpoilNext arms one fault,
 * which the next append uses up, and WriteNone turns writing off from then on. Both must therefore
 * be called before the Append they are meant to affect.
 */
#include "driver/resultfile.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/newfile.h"
#include "rq740ol/recordlayouts.h"

#include <QDir>
#include <QFile>

namespace vx::ResultFile {

namespace {

// Stays armed across jobs without a result file, because Append returns before looking at it.
Spoiling g_spoilNext = Spoiling::None;
bool g_writeNone = false;

// The first line spoiled as asked: a text no number can be read from in its
// last field; its last field dropped; the line written twice; its last
// figure beyond what any total holds.
void Spoil(const ReceivedJob &job, QStringList &lines, Spoiling how)
{
    QString error;
    auto fields = lines.isEmpty() ? std::nullopt : rq740ol::RecordSyntax::Split(lines.first(), &error);
    // With two fields or fewer, or a line that does not split, there is nothing to alter: a line
    // of the record code and "#!" goes in front, whichever fault was asked.
    if (!fields || fields->size() <= 2) {
        lines.prepend(rq740ol::RecordSyntax::Join({job.RecordCode(), QStringLiteral("#!")}));
        return;
    }
    switch (how) {
    case Spoiling::None: return;
    case Spoiling::Unreadable: fields->last() = QStringLiteral("#!"); break;
    case Spoiling::ShortLine: fields->removeLast(); break;
    case Spoiling::ReadTwice: lines.insert(1, lines.first()); return;
    case Spoiling::BeyondCapacity:
        // Searches backwards past fields that are not numbers and leaves the first field alone: of
        // "12", "5", "abc" the "5" is replaced. Twenty nines do not fit a 64-bit integer, whose
        // maximum has 19 digits.
        for (qsizetype i = fields->size() - 1; i > 0; --i) {
            bool number = false;
            fields->at(i).toLongLong(&number);
            if (number) {
                (*fields)[i] = QStringLiteral("99999999999999999999");
                break;
            }
        }
        break;
    }
    lines.first() = rq740ol::RecordSyntax::Join(*fields);
}

} // namespace

void SpoilNext(Spoiling how)
{
    g_spoilNext = how;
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
    if (g_spoilNext != Spoiling::None) {
        Spoil(job, written, g_spoilNext);
        g_spoilNext = Spoiling::None;
    }
    const QString folder = platform::FileNames::resolve(store.Folder(), QStringLiteral("Rec-File"));
    QDir().mkpath(folder);
    const QString path = platform::FileNames::resolve(folder, job.resultFile);
    QByteArray bytes;
    // The lines are gathered first so that one append call takes the whole answer.
    for (const QString &line : std::as_const(written))
        bytes += platform::Cp1252::encode(line) + QByteArrayLiteral("\r\n");
    QString why;
    if (!platform::NewFile::append(path, bytes, &why))
        throw StoreError(QStringLiteral("%1: %2").arg(path, why));
}

} // namespace vx::ResultFile
