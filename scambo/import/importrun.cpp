/*
 * Reads fixed-width text files line by line and carries an import run over them inside one
 * database transaction. runLines pulls lines from ImportLineReader, passes over the leading rows
 * and the blank lines, and hands each remaining one to a callback that does the storing.
 * LineRefusal and cut judge and slice such a line by the configured fields, while Savepoint lets
 * one item be undone without losing the rest. ErrorLog collects the refused lines and shares its
 * counters with the caller through ImportRun, so it has to exist before the lines run. finish
 * turns the outcome into the exit code.
 */
#include "scambo/import/importrun.h"

#include "platform/cp1252.h"
#include "platform/regularfile.h"
#include "platform/systemerror.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "dbaccess/database.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/widgets/scaletextrule.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::scambo;

// Bytes asked for per read, 65536. A line may span several chunks, so next() gathers it piece by
// piece.
constexpr qint64 kChunk = 1 << 16;

} // namespace

// Lines holding only spaces are counted here though runLines passes over them, so the count can
// exceed the lines imported. An empty file gives 0, an unreadable one no value and the reason in
// why.
std::optional<qint64> CountFileRows(const QString &path, QString *why)
{
    try {
        // One character tells an empty line from another.
        importframe::ImportLineReader reader(path, 1);
        qint64 count = 0;
        while (const std::optional<QString> line = reader.next()) {
            if (!line->isEmpty())
                ++count;
        }
        return count;
    } catch (const Error &e) {
        if (why)
            *why = e.message();
        return std::nullopt;
    }
}

namespace importframe {

// A negative limit keeps whole lines; otherwise next() keeps that many bytes of each.
ImportLineReader::ImportLineReader(const QString &path, qsizetype limit)
    : m_path(path)
    , m_limit(limit)
{
    // Links followed: what counts is the file they lead to.
    const QFileInfo info(path);
    // A path that does not exist passes this test, and the open below supplies the reason.
    if (info.exists() && !info.isFile())
        throw Error(LoadResString(kStrUnreadable).arg(path, LoadResString(kStrNotRegular)));
    // Opened without waiting: a pipe put in the file's place since is refused.
    if (const QString why = platform::RegularFile::open(m_file, path); !why.isEmpty())
        throw Error(LoadResString(kStrUnreadable).arg(path, why));
}

// Takes the file by name inside a folder already held. Unlike the constructor above it refuses a
// link instead of following it.
ImportLineReader::ImportLineReader(const platform::HeldFolder &folder, const QString &name, qsizetype limit)
    : m_path(folder.filePath(name))
    , m_limit(limit)
{
    switch (folder.entry(name).kind) {
    case platform::HeldFolder::Kind::File:
        break;
    case platform::HeldFolder::Kind::Link:
        throw Error(LoadResString(kStrUnreadable).arg(m_path, LoadResString(kStrIsLink)));
    default:
        throw Error(LoadResString(kStrUnreadable).arg(m_path, LoadResString(kStrNotRegular)));
    }
    if (!folder.openFile(m_file, name))
        throw Error(LoadResString(kStrUnreadable).arg(m_path, platform::SystemError(errno)));
}

// CR, LF and CR LF each end a line, and the ending is not returned. The bytes "a", CR, LF, LF, "b"
// give "a", an empty line and "b", the last one without needing an ending. No value means the end
// of the file.
std::optional<QString> ImportLineReader::next()
{
    QByteArray line;
    bool any = false;
    qint64 length = 0;
    m_overLong = false;
    // Part of a line, kept up to the limit; past it only looked at.
    const auto take = [&](qsizetype from, qsizetype count) {
        // Tells a last line without an ending from no line at all; it is needed because a limit of
        // 0 keeps no bytes.
        any = any || count > 0;
        length += count;
        // The length includes bytes past the limit, so a file without line endings is stopped
        // rather than read to its end. m_physical still counts the finished lines, hence the + 1.
        if (length > kLongestLine)
            throw Error(LoadResString(kStrLineTooLong).arg(m_path).arg(m_physical + 1).arg(kLongestLine));
        qsizetype kept = count;
        // With a limit of 10 and 8 bytes already kept, a piece of 5 adds 2; the other 3 are only
        // tested below.
        if (m_limit >= 0)
            kept = std::clamp(m_limit - line.size(), qsizetype(0), count);
        line.append(m_buffer.constData() + from, kept);
        // Spaces past the limit are padding and do no harm; one other byte marks the line as
        // over-long, and the mark stays for the line's later pieces.
        for (qsizetype i = from + kept; !m_overLong && i < from + count; ++i)
            m_overLong = m_buffer[i] != ' ';
    };
    for (;;) {
        if (m_pos >= m_buffer.size()) {
            if (m_eof)
                break;
            m_buffer = m_file.read(kChunk);
            m_pos = 0;
            if (m_buffer.isEmpty()) {
                m_eof = true;
                break;
            }
        }
        // The LF of a CR LF pair may be the first byte of the next chunk or be met in the next
        // call, so the flag is a member and is tested only once a byte is available.
        if (m_skipLf) {
            m_skipLf = false;
            if (m_buffer[m_pos] == '\n') {
                ++m_pos;
                continue;
            }
        }
        qsizetype end = m_pos;
        while (end < m_buffer.size() && m_buffer[end] != '\r' && m_buffer[end] != '\n')
            ++end;
        take(m_pos, end - m_pos);
        if (end < m_buffer.size()) {
            m_skipLf = m_buffer[end] == '\r';
            m_pos = end + 1;
            ++m_physical;
            return platform::Cp1252::decode(line);
        }
        // The chunk ended inside the line: what was taken stays in line, and the loop reads on.
        m_pos = end;
    }
    // A file that ends with a line ending gets no extra empty line after it.
    if (!any)
        return std::nullopt;
    ++m_physical;
    return platform::Cp1252::decode(line);
}

// The last column that a field reaches, counted from 1: a field with start 5 and len 3 ends at 7.
// Fields without a position do not count, and a configuration with none of them gives 0.
qsizetype RecordLength(const ImportConfig &config)
{
    qsizetype length = 0;
    for (const ImportField &f : config.fields) {
        if (f.start > 0 && f.len > 0)
            length = std::max(length, qsizetype(f.start) + f.len - 1);
    }
    return length;
}

// An empty result means the line can be taken. values runs parallel to config.fields, and only the
// fields that use() calls Text are looked at, the first fault found being the answer.
QString LineRefusal(const ImportConfig &config, const FileLine &line, const QStringList &values,
                    const std::function<FieldUse(qsizetype)> &use)
{
    if (line.overLong)
        return LoadResString(kStrOverLong).arg(RecordLength(config));
    for (qsizetype i = 0; i < values.size() && i < config.fields.size(); ++i) {
        if (use(i) != FieldUse::Text)
            continue;
        const QString &name = config.fields[i].name;
        for (const QChar c : values[i]) {
            if (c.unicode() == 0)
                return LoadResString(kStrNul).arg(name);
            // The five bytes Windows-1252 leaves without a character come
            // back as their C1 code points.
            if (c.unicode() >= 0x80 && c.unicode() < 0xA0
                && platform::Cp1252::decode(QByteArray(1, char(c.unicode()))) == QString(c))
                return LoadResString(kStrNoCharacter)
                    .arg(name)
                    .arg(QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
        }
        // ESC leads the markup of a product's stored text: a file's value
        // never brings its own, nor any other control character (a line
        // ends at CR or LF, so none holds those).
        if (QString refused = ScaleTextRule::controlRefusal(values[i], name); !refused.isEmpty())
            return refused;
    }
    return {};
}

// An empty line is blank too; a tab is not a space and makes the line count.
bool isBlank(const QString &line)
{
    for (QChar c : line) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// start counts from 1 and mid() from 0: start 5 and len 3 take the characters at 4 to 6. A short
// line gives a shorter or empty value, untrimmed; the default stands in only for a field without a
// position, not for a blank value.
QString cut(const QString &line, const ImportField &field)
{
    if (field.start > 0 && field.len > 0)
        return line.mid(field.start - 1, field.len);
    return field.valDefault;
}

ErrorLog::ErrorLog(ImportRun &run)
    : m_run(run)
    , m_path(run.errorLog())
    , m_name(QFileInfo(m_path).fileName())
    , m_file(m_path)
{
    // A new file of its own put at once in place of whatever the name held.
    if (!m_file.open() || !m_file.commit(false))
        throw Error(LoadResString(kStrLogNotWritten).arg(m_path, m_file.errorString()));
    // Lines refused before the run count as read, and entry() counts them as refused below, so
    // that read less refused remains the number imported.
    run.linesRead = run.refusedBefore.size();
    run.linesRefused = 0;
    for (const RefusedLine &r : std::as_const(run.refusedBefore)) {
        entry(LoadResString(kStrBadLine).arg(QFileInfo(r.file).fileName()).arg(r.physical).arg(r.why), r.text,
              r.physical, r.why, r.file);
    }
}

// A log without entries is removed, so a log file left behind by a finished run has something to
// say.
ErrorLog::~ErrorLog()
{
    // Only the run's own file goes, should another have taken its name.
    struct stat own = {};
    if (!m_any && ::fstat(m_file.file().handle(), &own) == 0) {
        const platform::HeldFolder::Entry named = m_file.folder().entry(m_name);
        if (named.kind == platform::HeldFolder::Kind::File && named.device == own.st_dev && named.inode == own.st_ino)
            m_file.folder().remove(m_name);
    }
    m_file.close();
}

void ErrorLog::entry(const QString &text, const std::optional<QString> &line, qint64 physical, const QString &why,
                     const QString &file)
{
    m_any = true;
    if (const QString where = file.isEmpty() ? m_run.path : file; where != m_lastFile || physical != m_lastPhysical) {
        ++m_run.linesRefused;
        m_lastFile = where;
        m_lastPhysical = physical;
    }
    QString body = text + QStringLiteral("\r\n");
    if (line)
        body += *line + QStringLiteral("\r\n");
    // Each entry on disk at once: the log survives whatever ends the run.
    if (!m_file.write(platform::Cp1252::encode(body)) || !m_file.file().flush())
        qWarning("%s: %s", qPrintable(m_path), qPrintable(m_file.file().errorString()));
    // The listener gets the bare reason when there is one, as text may already name the line.
    if (m_run.badLine) {
        m_run.badLine(LoadResString(kStrBadLine)
                          .arg(QFileInfo(file.isEmpty() ? m_run.path : file).fileName())
                          .arg(physical)
                          .arg(why.isEmpty() ? text : why));
    }
}

// A folder that cannot be opened leaves nothing to do, and the outcome of the removal is not
// reported.
void RemoveErrorLog(const QString &logPath)
{
    const QFileInfo info(logPath);
    const platform::HeldFolder folder = platform::HeldFolder::open(info.absolutePath());
    if (folder.isValid())
        folder.remove(info.fileName());
}

void ErrorLog::refused(const FileLine &line, const QString &why)
{
    entry(LoadResString(kStrLineFailure).arg(line.physical).arg(why), line.text, line.physical, why);
}

// The three statements are prepared once and reused for each item, which spares parsing them again
// for every line.
Savepoints::Savepoints(Database &db)
    : m_begin(db.prepareSql(QStringLiteral("SAVEPOINT import_item")))
    , m_release(db.prepareSql(QStringLiteral("RELEASE import_item")))
    , m_rollback(db.prepareSql(QStringLiteral("ROLLBACK TO import_item")))
{
}

// Opens the savepoint; unless release() is reached, the destructor undoes what was done since.
Savepoint::Savepoint(Savepoints &statements)
    : m_s(statements)
{
    Database::exec(m_s.m_begin, QStringLiteral("SAVEPOINT"));
}

Savepoint::~Savepoint()
{
    // ROLLBACK TO undoes the changes but leaves the savepoint on SQLite's stack, so a RELEASE has
    // to follow it.
    if (!m_open)
        return;
    // The run's transaction is rolled back by its owner when this fails.
    if (m_s.m_rollback.exec())
        m_s.m_release.exec();
}

void Savepoint::release()
{
    Database::exec(m_s.m_release, QStringLiteral("RELEASE"));
    // Cleared only after the RELEASE went through; if that throws, the destructor still rolls
    // back.
    m_open = false;
}

namespace {

// What the database refused of a line, in the user's words by SQLite's
// kind of refusal; SQLite's own text (the constraint, the table and column
// it names) is the log's detail alone. A refusal in the programs' own
// words (a text longer than its column) stands as it is.
QString refusal(const DbError &e)
{
    const QString &driver = e.driverText();
    if (driver.isEmpty())
        return e.message();
    // The specific kinds are tested before the plain "constraint failed", which their texts
    // contain as well.
    int words = 0;
    if (driver.contains(QLatin1String("FOREIGN KEY constraint failed")))
        words = kStrRefusedReference;
    else if (driver.contains(QLatin1String("NOT NULL constraint failed: ")))
        words = kStrRefusedMissing;
    else if (driver.contains(QLatin1String("UNIQUE constraint failed")))
        words = kStrRefusedTwice;
    else if (driver.contains(QLatin1String("datatype mismatch")))
        words = kStrRefusedType;
    else if (driver.contains(QLatin1String("constraint failed")))
        words = kStrRefusedCheck;
    if (words == 0)
        return driver;
    qWarning("%s: %s", qUtf8Printable(e.operation()), qUtf8Printable(driver));
    // The column SQLite names, as "Plu.DesPlu".
    if (words == kStrRefusedMissing)
        return LoadResString(words).arg(driver.section(QLatin1Char('.'), -1).trimmed());
    return LoadResString(words);
}

} // namespace

// Never returns. Busy errors are sorted out first, because the throw of *error further down copies
// a plain Error and loses any derived type.
void rethrow(const std::exception &e)
{
    if (dynamic_cast<const BusyError *>(&e))
        throw static_cast<const BusyError &>(e);
    // The busy database's own words, not SQLite's: those go to the log.
    if (const auto *busy = dynamic_cast<const Error *>(&e); busy && IsBusy(e))
        throw BusyError(busy->message(), busy->detail());
    if (const auto *error = dynamic_cast<const Error *>(&e))
        throw *error;
    throw Error(describe(e));
}

// These failures concern the database as a whole and not the content of one line, so going on to
// the next line would not help.
bool StopsTheImport(const std::exception &e)
{
    return IsBusy(e) || DbError::IsDiskFull(e) || DbError::IsDamaged(e);
}

// A DbError is tried first so that its text passes through refusal() and its wording for users.
QString describe(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return refusal(*db);
    if (const auto *error = dynamic_cast<const Error *>(&e))
        return error->message();
    return QString::fromUtf8(e.what());
}

// Cancelling outranks logged errors: a cancelled run with refused lines still returns
// ImportCancelled.
int finish(ImportRun &run, const ErrorLog &log, bool cancelled)
{
    const auto say = [&](const QString &text) {
        if (run.status)
            run.status(text);
    };
    if (cancelled) {
        say(LoadResString(kStrCancelled));
        return ExitCode::ImportCancelled;
    }
    if (log.any()) {
        say(LoadResString(kStrErrors) + run.errorLog());
        return ExitCode::ImportErrors;
    }
    say(LoadResString(kStrDone));
    return ExitCode::Success;
}

void showProgress(ImportRun &run, qint64 row)
{
    // The row can pass max, as runLines counts skipped rows even when empty: 2 empty leading rows
    // and 3 records reach row 5 with a max of 3, shown as 3 of 3.
    if (run.progress)
        run.progress(std::min(row, run.max), run.max);
}

int runLines(Database &db, ImportRun &run, const ErrorLog &log, const std::function<void(const FileLine &)> &importLine)
{
    const qsizetype record = RecordLength(run.config);
    ImportLineReader reader(run.path, record);
    if (run.status)
        run.status(importingCaption(run.max));
    qint64 counter = 0;
    // Leading rows move the progress on but are not added to linesRead. A file shorter than noRow
    // simply leaves nothing to import.
    while (counter < run.config.noRow) {
        if (!reader.next())
            break;
        showProgress(run, ++counter);
    }
    bool cancelled = false;
    try {
        // One transaction spans the whole file: a cancel or an exception leaves this block without
        // the commit, and no line of the run is kept.
        DbTransaction transaction(db);
        while (std::optional<QString> line = reader.next()) {
            // A line blank within the record but with text beyond it is passed on, so that
            // LineRefusal can report it as over-long.
            if (isBlank(*line) && !reader.overLong())
                continue;
            showProgress(run, ++counter);
            ++run.linesRead;
            // The number handed over counts physical lines, skipped and blank ones included, so it
            // matches the file. Whatever importLine throws ends the run, so a fault of one line
            // has to be dealt with inside it.
            importLine({std::move(*line), reader.physical(), reader.overLong()});
            // Asked after each line, the last one too, so a line is never interrupted halfway.
            if (run.cancelRequested && run.cancelRequested()) {
                cancelled = true;
                break;
            }
        }
        if (!cancelled)
            transaction.commit();
    } catch (const std::exception &e) {
        // By now the transaction object is gone, so the error leaves with nothing still open.
        rethrow(e);
    }
    return finish(run, log, cancelled);
}

QString importingCaption(qint64 max)
{
    return LoadResString(kStrImporting) + QString::number(max) + LoadResString(kStrProducts);
}

} // namespace importframe

} // namespace ulvo::scambo::import
