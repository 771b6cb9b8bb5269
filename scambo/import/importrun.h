#pragma once
// What an import run needs and gives, apart from any window: the loaded
// configuration, the file, the department switches, and the callbacks
// through which a window or a batch job shows progress and asks to cancel.
// The frame shared by the product and the carcass engines is here too: the
// line reader, the error log, the cutting of a line into values.
//
// A run is one transaction over the whole file. Every good line is written,
// every bad one is logged and left out, each product or carcass whole or not
// at all (a savepoint each); the file is read to its end so the log lists
// every bad line. A busy database ends the run with BusyError and nothing
// written.
#include "platform/newfile.h"
#include "scambo/app/exitcodes.h"
#include "scambo/import/importconfig.h"
#include "dbaccess/database.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ulvo {
class Database;
}

namespace ulvo::scambo::import {

// A line refused before the engine reads the file (by the promotion
// pre-filter): logged first, naming the file it was read from.
struct RefusedLine
{
    QString file;
    qint64 physical = 0;  // its line number in that file
    QString text;         // as far as it was read
    QString why;
};

struct ImportRun
{
    ImportConfig config;
    QString path;                   // the file to import
    QString logPath;                // empty: path followed by " Errori.txt"
    qint64 max = 0;                 // non-empty lines counted by the caller
    bool transcodeDepartments = false;
    QList<RefusedLine> refusedBefore;
    int priceFactor = 100;          // gPriceFactor of the options
    QDateTime now = QDateTime::currentDateTime();

    // Progress: the row counter, never above max.
    std::function<void(qint64 row, qint64 max)> progress;
    // The caption of the run ("Importazione di ...", the outcome).
    std::function<void(const QString &text)> status;
    // One bad line: the file, its physical line and what was wrong.
    std::function<void(const QString &text)> badLine;
    // Asked after each line: true when the user confirmed a cancel.
    std::function<bool()> cancelRequested;

    QString errorLog() const { return logPath.isEmpty() ? path + QStringLiteral(" Errori.txt") : logPath; }

    // What the run did, for its caller to say: the lines it took up (those
    // refused before it included) and, of those, the lines its error log
    // lists as left out.
    qint64 linesRead = 0;
    qint64 linesRefused = 0;
};

// The product and carcass engines: ExitCode::Success, ImportErrors or
// ImportCancelled. A failure while preparing
// (the log or the file cannot be opened, the database cannot be read) throws
// Error before anything is written; a busy database throws BusyError.
int ImportPlu(Database &db, ImportRun &run);
int ImportCarcass(Database &db, ImportRun &run);

// The number of non-empty lines of a file; none when it cannot be read (why,
// when given, says why: it does not open, it is no regular file, a line of
// it is longer than any import reads).
std::optional<qint64> CountFileRows(const QString &path, QString *why = nullptr);

namespace importframe {

// The longest line an import file may hold: far past any record a
// configuration cuts, so that a file that never ends a line (or never
// ends) is refused instead of read for ever.
inline constexpr qint64 kLongestLine = qint64(16) << 20;

// A file read line by line: lines end with CR LF, CR or LF; Windows-1252.
// A line is kept up to a limit: what lies past it is read through, never
// held, so a line of any length costs no more memory than the limit.
class ImportLineReader
{
public:
    // limit: the characters of a line kept, -1 for all. Throws Error when
    // the file cannot be opened or is no regular file (a device such as
    // /dev/zero, a pipe, a folder): those may never end.
    explicit ImportLineReader(const QString &path, qsizetype limit = -1);
    // The file name of folder, a file of the import folder this program
    // wrote: reached with no link followed, as it was written. Throws Error
    // also for a link under the name.
    ImportLineReader(const platform::HeldFolder &folder, const QString &name, qsizetype limit = -1);
    // The next line without its end, cut at the limit; none at the end of
    // the file. Throws Error at a line longer than kLongestLine.
    std::optional<QString> next();
    qint64 physical() const { return m_physical; }
    // The last line went on past the limit with more than blanks.
    bool overLong() const { return m_overLong; }

private:
    QString m_path;
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_limit = -1;
    bool m_eof = false;
    bool m_skipLf = false;
    bool m_overLong = false;
    qint64 m_physical = 0;
};

// The characters of a line the configuration reads: the end of its furthest
// field.
qsizetype RecordLength(const ImportConfig &config);



bool isBlank(const QString &line);

// The value of a field in a line: Len characters from Start (1-based), fewer
// or none past the end; the default when the field has no position.
QString cut(const QString &line, const ImportField &field);

// A line of the file as runLines hands it on.
struct FileLine
{
    QString text;        // cut at the configuration's record when longer
    qint64 physical = 0; // its line number in the file
    bool overLong = false;  // it went on past the record with more than blanks
};

// How a run uses a field's value: not at all (a row of a kind it ignores,
// an empty value), as a number (whose reading passes over blanks, tabs and
// line feeds and decides for itself what is no number), or as a text.
enum class FieldUse { Ignored, Number, Text };

// Why a line cannot be taken as it stands: it goes on past the record, or a
// text it uses holds a byte that has no character in the file's code page
// (Windows-1252), a NUL or another control character (the editors' one
// check), naming the field and the byte; empty when it can. use tells the
// use of field i.
QString LineRefusal(const ImportConfig &config, const FileLine &line, const QStringList &values,
                    const std::function<FieldUse(qsizetype)> &use);

// The error log of a run: created empty as a new file in the log's folder
// and renamed into place, never written through a link that stands at its
// name (the link is replaced, what it leads to left alone); each entry then
// goes to that file at once, so that it survives whatever ends the run. A
// run without an entry leaves none: the file always speaks of the last run
// of its import file. Written in the import file's own code page,
// Windows-1252.
class ErrorLog
{
public:
    // Throws Error when it cannot be created. The run's lines refused
    // before it are its first entries.
    ErrorLog(ImportRun &run);
    // Removes the file when no entry was written.
    ~ErrorLog();
    ErrorLog(const ErrorLog &) = delete;
    ErrorLog &operator=(const ErrorLog &) = delete;
    // One entry: its first line and, when given, the input line; file, when
    // given, is where the line was read instead of the run's file.
    void entry(const QString &text, const std::optional<QString> &line, qint64 physical,
               const QString &why = QString(), const QString &file = QString());
    // A bad line left out, with its reason.
    void refused(const FileLine &line, const QString &why);
    bool any() const { return m_any; }

private:
    ImportRun &m_run;
    // The line of the last entry: a line's several entries count it once.
    QString m_lastFile;
    qint64 m_lastPhysical = -1;
    QString m_path;
    QString m_name;
    platform::NewFile m_file;  // the run's own file, whatever its name comes to hold
    bool m_any = false;
};

// Removes the error log of an earlier run of path (a run that ends before
// it reads the file speaks of no line): the name itself, a link at it
// included, never what a link leads to.
void RemoveErrorLog(const QString &logPath);

// The statements of the savepoint around one product or carcass, prepared
// once per run.
class Savepoints
{
public:
    explicit Savepoints(Database &db);

private:
    friend class Savepoint;
    QSqlQuery m_begin;
    QSqlQuery m_release;
    QSqlQuery m_rollback;
};

// A savepoint: rolled back unless released.
class Savepoint
{
public:
    explicit Savepoint(Savepoints &statements);
    ~Savepoint();
    void release();

private:
    Savepoints &m_s;
    bool m_open = true;
};

// A database error of another program holding the file: rethrown as BusyError.
[[noreturn]] void rethrow(const std::exception &e);
// No fault of a line: a database another program holds, a full disk, or a
// damaged file. The whole import stops on it, nothing of it stored.
bool StopsTheImport(const std::exception &e);
QString describe(const std::exception &e);

// The run's end: caption and result.
int finish(ImportRun &run, const ErrorLog &log, bool cancelled);

// "Importazione di <max> prodotti in corso ..."
QString importingCaption(qint64 max);

// The run over the file: the caption, the header rows skipped, then every
// non-blank line handed to importLine inside one transaction, committed at
// the end unless the user cancelled; the result by the log.
int runLines(Database &db, ImportRun &run, const ErrorLog &log, const std::function<void(const FileLine &)> &importLine);

// Progress kept within max.
void showProgress(ImportRun &run, qint64 row);

} // namespace importframe

} // namespace ulvo::scambo::import
