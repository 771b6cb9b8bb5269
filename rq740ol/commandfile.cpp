#include "rq740ol/commandfile.h"

#include "platform/cp1252.h"
#include "platform/filenames.h"
#include "platform/regularfile.h"
#include "rq740ol/driversettings.h"
#include "rq740ol/error.h"
#include "rq740ol/fieldslots.h"
#include "rq740ol/rq740olmain.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rq740ol {

namespace {

const QString kJobList = QStringLiteral("Filedef.ctl");
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

QString DriverPath(const QString &folderName, const QString &fileName)
{
    return platform::FileNames::driverJoin(folderName, fileName);
}

// "|" would end the field, CR and LF the record, NUL the text, on the scale.
bool IsForbidden(QChar c)
{
    return c == u'|' || c == u'\r' || c == u'\n' || c == u'\0';
}

// Lines gather up to this size before they go to the file.
constexpr qsizetype kWriteChunk = 1 << 20;

void WriteFile(platform::NewFile &file, const char *bytes, qsizetype size)
{
    if (!file.write(bytes, size))
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file.fileName(), file.errorString()));
}

void WriteFile(platform::NewFile &file, const QByteArray &bytes)
{
    WriteFile(file, bytes.constData(), bytes.size());
}

void OpenFile(platform::NewFile &file, platform::NewFile::Start start, mode_t mode = 0644)
{
    if (!file.open(start, mode))
        throw Error(QStringLiteral("Impossibile aprire \"%1\": %2").arg(file.fileName(), file.errorString()));
}

// Puts the file in place of its name. The driver reads it only after the
// program has written it whole: no forced write to disk.
void CloseFile(platform::NewFile &file)
{
    if (!file.commit(false) || !file.close())
        throw Error(QStringLiteral("Impossibile scrivere \"%1\": %2").arg(file.fileName(), file.errorString()));
}

// A new job list as long as the old one (the same job once more, as a
// department sent again) written over it in place: the file then holds the
// new bytes alone, and the file system is spared cutting a file to nothing
// and giving it a block again, which costs a send more than all else on a
// busy disk. False when the lengths differ or the write fails: the list is
// then written anew whole, which also mends a write that stopped part-way.
// Only a file of this program's own is written over: never through a link
// (not followed), nor a file with another name elsewhere (a hard link) or of
// another owner; anything else is replaced whole.
bool OverwriteSameLength(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat old = {};
    bool written = ::fstat(fd, &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_uid == ::geteuid()
        && old.st_size == bytes.size()
        && ::pwrite(fd, bytes.constData(), std::size_t(bytes.size()), 0) == bytes.size();
    if (::close(fd) != 0)
        written = false;
    return written;
}

// The refusal of a line whose field w is wider than the scale holds; key and
// value as written.
RefusedRecord TooWideLine(const QString &file, const RecordLayout &layout, const FieldWidth &w, QStringView key,
                          QStringView value)
{
    const QString reason = RecordLayouts::TooWide(w, value);
    const QString row = RecordLayouts::RowName(layout, key);
    return RefusedRecord(file + QStringLiteral(": ") + (row.isEmpty() ? QString() : row + QStringLiteral(": ")) + reason,
                         reason);
}

template <typename Field>
void CheckWidths(const QString &file, const RecordLayout &layout, qsizetype count, Field field)
{
    if (const FieldWidth *w = RecordLayouts::FirstTooWide(layout, count, field)) [[unlikely]] {
        const auto text = [&](int i) {
            if (i < 0 || i >= count)
                return QString();
            const auto f = field(i);
            if constexpr (std::is_same_v<std::decay_t<decltype(f)>, QByteArrayView>)
                return platform::Cp1252::decode(f.toByteArray());
            else
                return f.toString();
        };
        throw TooWideLine(file, layout, *w, text(layout.keyField), text(w->field));
    }
}

} // namespace

CommandFile::CommandFile(const QString &fileName, const QString &recordCode)
    : m_fileName(fileName)
    , m_layout(RecordLayouts::Find(recordCode))
{
    if (!m_layout)
        throw Error(QStringLiteral("%1: record %2 senza tracciato").arg(fileName, recordCode));
    if (HasHeader(m_layout->format) && m_layout->group.empty() && m_layout->shortForm.empty()) {
        m_headerRecordFields = qsizetype(m_layout->fields.size());
        m_fieldBounds.assign(m_layout->fields.size(), FieldSlots::kNoBound);
        for (const FieldWidth &w : m_layout->widths) {
            if (w.field < m_headerRecordFields)
                m_fieldBounds[std::size_t(w.field)] = std::uint32_t(w.width);
        }
    }
}

CommandFile::~CommandFile()
{
    // What an unclosed file holds still reaches it, as a file object's own buffer would.
    try {
        Close();
    } catch (const Error &) {
    }
}

Job CommandFile::MakeJob(const QString &resultFile) const
{
    return Job{m_fileName, m_layout->format, resultFile};
}

QByteArray CommandFile::HeaderLine(std::optional<int> department) const
{
    QStringList fields{m_layout->code};
    switch (m_layout->format) {
    case FormatLine::CmdInHeader12:
        if (!department)
            throw Error(QStringLiteral("%1: l'intestazione richiede il reparto").arg(m_fileName));
        fields.append(QString::number(*department));
        break;
    case FormatLine::CmdInHeader1:
        if (department)
            throw Error(QStringLiteral("%1: l'intestazione non ha il reparto").arg(m_fileName));
        break;
    case FormatLine::NoHeader1:
    case FormatLine::CmdInRecord4:
        throw Error(QStringLiteral("%1: il formato non prevede intestazione").arg(m_fileName));
    }
    return EncodeLine(fields, m_fileName);
}

QByteArray CommandFile::RecordLine(const QStringList &fields) const
{
    const auto at = qsizetype(RecordLayouts::CodeField(m_layout->format));
    const RecordLayout &layout = LineLayout(at < fields.size() ? QStringView(fields[at]) : QStringView());
    if (fields.isEmpty() && layout.emptyLines)
        return kLineEnd;
    if (const QString error = RecordLayouts::CheckFieldCount(layout, fields.size()); !error.isEmpty())
        throw Error(QStringLiteral("%1: record %2, %3").arg(m_fileName, layout.code, error));
    CheckWidths(m_fileName, layout, fields.size(), [&](int i) { return QStringView(fields[i]); });
    QByteArray line = EncodeLine(fields, m_fileName);
    if (layout.trailingComma)
        line.insert(line.size() - kLineEnd.size(), ',');
    return line;
}

const RecordLayout &CommandFile::LineLayout(QStringView code) const
{
    if (HasHeader(m_layout->format))
        return *m_layout;
    // Records of a header-less file name their own layout.
    const RecordLayout *layout = RecordLayouts::Find(code);
    if (!layout || layout->format != m_layout->format)
        throw Error(QStringLiteral("%1: record senza tracciato").arg(m_fileName));
    return *layout;
}

const RecordLayout &CommandFile::CheckedLayout(QStringView code, qsizetype count) const
{
    if (!IsOpen())
        throw Error(QStringLiteral("%1: file comandi non aperto").arg(m_fileName));
    const RecordLayout &layout = HasHeader(m_layout->format) ? *m_layout : LineLayout(code);
    if (count == 0 && layout.emptyLines)
        return layout;
    if (const QString error = RecordLayouts::CheckFieldCount(layout, count); !error.isEmpty())
        throw Error(QStringLiteral("%1: record %2, %3").arg(m_fileName, layout.code, error));
    return layout;
}

void CommandFile::WriteFields(std::span<const std::string> fields)
{
    const auto count = static_cast<qsizetype>(fields.size());
    const auto at = std::size_t(RecordLayouts::CodeField(m_layout->format));
    const QString code = !HasHeader(m_layout->format) && at < fields.size()
        ? QString::fromLatin1(fields[at].data(), qsizetype(fields[at].size()))
        : QString();
    const RecordLayout &layout = CheckedLayout(code, count);
    if (count == 0 && layout.emptyLines) {
        Write(kLineEnd);
        return;
    }
    CheckWidths(m_fileName, layout, count,
                [&](int i) { return QByteArrayView(fields[std::size_t(i)].data(), qsizetype(fields[std::size_t(i)].size())); });
    // The whole line is sized first and written in place, after every check.
    qsizetype size = (count > 0 ? 3 * count - 1 : 0) + (layout.trailingComma ? 1 : 0) + kLineEnd.size();
    for (const std::string &field : fields)
        size += qsizetype(field.size());
    char *out = Room(size);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *out++ = ',';
        *out++ = '|';
        std::memcpy(out, fields[i].data(), fields[i].size());
        out += fields[i].size();
        *out++ = '|';
    }
    if (layout.trailingComma)
        *out++ = ',';
    *out++ = '\r';
    *out++ = '\n';
    Added(out);
}

void CommandFile::WriteFields(FieldSlots &fields)
{
    fields.Settle();
    const qsizetype count = fields.Count();
    // The usual line, checked at once: a record of a file with a header and
    // exactly its layout's fields, a product's line of a long send.
    const bool usual = m_headerRecordFields == count && IsOpen();
    const RecordLayout &layout = usual ? *m_layout : CheckedLayout(fields);
    if (count == 0 && layout.emptyLines) {
        Write(kLineEnd);
        return;
    }
    // A field no longer than its width fits, and so does any field while no
    // slot has room for more; only a line with a longer one (perhaps a "-"
    // in front) is looked at field by field.
    if (!usual || (!RoomsWithinWidths(fields) && fields.AnyLongerThan(m_fieldBounds)))
        CheckWidths(m_fileName, layout, count, [&](int i) { return fields.Field(i); });
    // |a|,|b|,...|z|, as the slots hold them, then the line's own ending.
    char *out = fields.JoinInto(Room(fields.JoinedBound() + 1 + kLineEnd.size(), FieldSlots::kJoinSlack));
    if (count > 0)
        --out;
    if (layout.trailingComma)
        *out++ = ',';
    *out++ = '\r';
    *out++ = '\n';
    Added(out);
}

bool CommandFile::RoomsWithinWidths(const FieldSlots &fields)
{
    if (fields.Layout() != m_boundsLayout) {
        m_roomsWithinBounds = !fields.AnyRoomLongerThan(m_fieldBounds);
        m_boundsLayout = fields.Layout();
    }
    return m_roomsWithinBounds;
}

const RecordLayout &CommandFile::CheckedLayout(const FieldSlots &fields) const
{
    const qsizetype count = fields.Count();
    const auto at = qsizetype(RecordLayouts::CodeField(m_layout->format));
    const QString code = !HasHeader(m_layout->format) && at < count
        ? QString::fromLatin1(fields.Field(at).data(), fields.Field(at).size())
        : QString();
    return CheckedLayout(code, count);
}

char *CommandFile::MoreRoom(qsizetype size, qsizetype slack)
{
    Flush();
    if (size + slack > m_pendingCapacity) {
        // A line longer than the buffer: a buffer that holds it.
        m_pendingCapacity = size + slack;
        m_pending = std::make_unique_for_overwrite<char[]>(std::size_t(m_pendingCapacity));
    }
    return m_pending.get() + m_pendingSize;
}

void CommandFile::Added(const char *end)
{
    m_pendingSize = end - m_pending.get();
    if (m_pendingSize >= kWriteChunk)
        Flush();
}

void CommandFile::Open(platform::NewFile::Start start)
{
    if (IsOpen())
        Close();
    m_file = std::make_unique<platform::NewFile>(
        LocalPath(DriverPath(DriverSettings::CommandFolderName(), m_fileName)));
    // The pending lines are the only buffer. A file for its owner alone is
    // so from its first byte.
    OpenFile(*m_file, start, m_layout->ownerOnly ? 0600 : 0644);
    if (m_pendingCapacity < kWriteChunk) {
        m_pendingCapacity = kWriteChunk + kWriteChunk / 4;
        m_pending = std::make_unique_for_overwrite<char[]>(std::size_t(m_pendingCapacity));
    }
}

void CommandFile::Create()
{
    Open(platform::NewFile::Start::Empty);
}

void CommandFile::OpenAppend()
{
    Open(platform::NewFile::Start::WithOldContent);
}

void CommandFile::Write(const QByteArray &lines)
{
    if (!IsOpen())
        throw Error(QStringLiteral("%1: file comandi non aperto").arg(m_fileName));
    char *const out = Room(lines.size());
    std::memcpy(out, lines.constData(), std::size_t(lines.size()));
    Added(out + lines.size());
}

void CommandFile::Flush()
{
    if (m_pendingSize == 0)
        return;
    WriteFile(*m_file, m_pending.get(), m_pendingSize);
    m_pendingSize = 0;  // the buffer serves the next lines
}

void CommandFile::Close()
{
    if (!IsOpen())
        return;
    try {
        Flush();
    } catch (const Error &) {
        m_pendingSize = 0;
        m_file->cancel();
        throw;
    }
    CloseFile(*m_file);
}

void CommandFile::WriteWhole(const QByteArray &lines)
{
    Create();
    Write(lines);
    Close();
}

void CommandFile::WriteJob(const Job &job, JobListMode mode)
{
    const QByteArray entry = platform::Cp1252::encode(JobLine(job)) + kLineEnd
        + FormatLineText(job.format).toLatin1() + kLineEnd;
    const QString path = LocalPath(kJobList);
    if (mode == JobListMode::New && OverwriteSameLength(path, entry))
        return;
    platform::NewFile file(path);
    OpenFile(file, mode == JobListMode::New ? platform::NewFile::Start::Empty : platform::NewFile::Start::WithOldContent);
    WriteFile(file, entry);
    CloseFile(file);
}

void CommandFile::EmptyJobList()
{
    platform::NewFile file(LocalPath(kJobList));
    OpenFile(file, platform::NewFile::Start::Empty);
    CloseFile(file);
}

bool CommandFile::InJobList(const Job &job)
{
    const QString path = LocalPath(kJobList);
    if (!QFile::exists(path))
        return false;
    QString why;
    const std::optional<QByteArray> bytes = platform::RegularFile::read(path, Rq740olMain::kMaxControlBytes, &why);
    if (!bytes)
        throw Error(QStringLiteral("Impossibile aprire \"%1\": %2").arg(path, why));
    const QStringList lines = platform::Cp1252::decode(*bytes).split(QString::fromLatin1(kLineEnd));
    const QString wanted = JobLine(job);
    // Job lines and format lines alternate.
    for (qsizetype i = 0; i < lines.size(); i += 2) {
        if (lines[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString CommandFile::JobLine(const Job &job)
{
    QString line = DriverPath(DriverSettings::CommandFolderName(), job.commandFile);
    if (!job.resultFile.isEmpty())
        line += QLatin1Char(' ') + DriverPath(DriverSettings::ResultFolderName(), job.resultFile)
            + QStringLiteral(" APPEND");
    return line;
}

QString CommandFile::NumberedName(const QString &prefix, int recordNumber)
{
    return prefix + QLatin1Char('.') + QStringLiteral("%1").arg(recordNumber, 3, 10, QLatin1Char('0'));
}

QString CommandFile::LocalPath(const QString &driverPath)
{
    return platform::FileNames::resolve(DriverSettings::DriverFolder(), driverPath);
}

QByteArray CommandFile::EncodeLine(const QStringList &fields, const QString &where)
{
    for (const QString &field : fields) {
        if (std::any_of(field.cbegin(), field.cend(), IsForbidden))
            throw RefusedText(where, field);
        if (const QString character = platform::Cp1252::firstUnencodable(field); !character.isEmpty())
            throw UnshownText(where, field, character);
    }
    return platform::Cp1252::encode(RecordSyntax::Join(fields)) + kLineEnd;
}

bool CommandFile::EncodeField(QStringView text, std::string &out)
{
    out.resize(std::size_t(text.size()));
    out.resize(std::size_t(platform::Cp1252::encodeInto(text, out.data())));
    if (LostCharacter(text, out.data(), out.data() + out.size()))
        return false;
    return std::none_of(out.cbegin(), out.cend(), IsForbiddenByte);
}

RefusedRecord CommandFile::RefusedText(const QString &where, const QString &text)
{
    QString shown = text;
    shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
    const QString reason =
        QStringLiteral("il testo \"%1\" contiene \"|\", un a capo o un carattere nullo, che la bilancia non può ricevere")
            .arg(shown);
    return RefusedRecord(where + QStringLiteral(": ") + reason, reason);
}

bool CommandFile::LostCharacter(QStringView text, const char *begin, const char *end)
{
    // The scan of the text only where the bytes show a "?" at all.
    return std::find(begin, end, '?') != end && !platform::Cp1252::firstUnencodable(text).isEmpty();
}

RefusedRecord CommandFile::UnshownText(const QString &where, const QString &text, const QString &character)
{
    const QString reason = character.isEmpty()
        ? QStringLiteral("il testo \"%1\" contiene, dove è scritto \"?\", un carattere che la bilancia non può mostrare")
              .arg(text)
        : QStringLiteral("il testo \"%1\" contiene il carattere \"%2\" (%3), che la bilancia non può mostrare")
              .arg(text, character, platform::Cp1252::codePoint(character));
    return RefusedRecord(where + QStringLiteral(": ") + reason, reason);
}

} // namespace rq740ol
