/*
 * Splits an import file, together with the lines held back by earlier imports, into lines to
 * import now, expired lines and lines to hold back, by comparing two date columns with today.
 * SplitPromoFile checks the names and the folder, opens the earlier waiting file, then sends
 * header rows straight to the import file and the remaining lines through the date test. New
 * waiting lines go to a separate ".new" file, so the caller finishes with CommitPromoSplit, which
 * renames it over the old one, or DiscardPromoSplit, which deletes it.
 */
#include "scambo/import/promofilter.h"

#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/heldfolder.h"
#include "platform/newfile.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/import/conversions.h"
#include "scambo/import/importrun.h"
#include "ulvo95/core/optionsstore.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace ulvo::scambo::import {

namespace {

using namespace ulvo::strings::scambo;

const QString kEmptyRow = QStringLiteral("---- Empty row ----");

// The type and name become part of a file name, so a separator or ".." is refused wherever it
// stands, even in "A..B". The type "*" passes here and is replaced in SplitFileName.
bool safeName(const QString &text)
{
    if (text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')) || text.contains(QLatin1String("..")))
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

struct DateCut
{
    // Columns count from 1. A len of 0 means there is no date to test, and compareDay then answers
    // 0.
    int start = 1;
    int len = 0;
};

DateCut dateCut(const ImportConfig &config, const char *name)
{
    for (const ImportField &f : config.fields) {
        // The first field with the name wins. A start of 0 or less becomes column 1, because
        // compareDay subtracts 1 from it.
        if (f.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return {f.start > 0 ? f.start : 1, f.len};
    }
    return {};
}

// The day of a cut date compared with today: < 0 before, > 0 after, 0 today,
// an empty cut or no date.
int compareDay(const QString &line, const DateCut &cut, int format, const QDate &today)
{
    // Start 11 and len 8 give mid(10, 8), columns 11 to 18. A line that ends before column 11
    // gives an empty text and counts as having no date.
    const QString text = cut.len > 0 ? line.mid(cut.start - 1, cut.len) : QString();
    if (text.isEmpty())
        return 0;
    const std::optional<QDateTime> moment =
        ReadImportDate(ConvertImportDate(text, format, QDateTime(today, QTime(12, 0))));
    // A text that is no date does not divert the line: 0 meets neither test in SplitPromoFile, so
    // this date cannot keep the line out of the import file.
    if (!moment)
        return 0;
    const QDate day = moment->date();
    return day < today ? -1 : day > today ? 1 : 0;
}

class Output
{
public:
    explicit Output(const QString &path)
        : m_file(path)
    {
        if (!m_file.open())
            throw Error(LoadResString(kStrNotPrepared).arg(path + QStringLiteral(": ") + m_file.errorString()));
    }
    void write(const QString &line)
    {
        const QByteArray bytes = platform::Cp1252::encode(line) + "\r\n";
        if (!m_file.write(bytes))
            throw Error(LoadResString(kStrNotPrepared).arg(m_file.fileName() + QStringLiteral(": ") + m_file.errorString()));
    }
    void commit()
    {
        if (!m_file.commit() || !m_file.close())
            throw Error(LoadResString(kStrNotPrepared).arg(m_file.fileName() + QStringLiteral(": ") + m_file.errorString()));
    }

private:
    platform::NewFile m_file;
};

} // namespace

bool IsPromoCheck(Database &db)
{
    const std::optional<Opzioni> options = OptionsStore::load(db);
    return options && options->checkPromo;
}

QString SplitFileName(const QString &type, const QString &name, const QString &kind)
{
    // The three-argument arg fills the places in one pass, so a "%3" inside a name stays plain
    // text. Type "*", name "A" and kind "FUTURO" give PLU_STAR_A_FUTURO.dat.
    return QStringLiteral("PLU_%1_%2_%3.dat").arg(type == QLatin1String("*") ? QStringLiteral("STAR") : type, name, kind);
}

PromoSplit SplitPromoFile(const QString &file, const ImportConfig &config, const QString &importFolder,
                          const QDate &today)
{
    for (const QString &part : {config.type, config.name}) {
        if (!safeName(part))
            throw Error(LoadResString(kStrBadName).arg(part));
    }
    const QDir folder(importFolder);
    if (importFolder.isEmpty() || !folder.exists())
        throw Error(LoadResString(kStrNotPrepared).arg(importFolder));
    const auto nameOf = [&](const char *kind) {
        return SplitFileName(config.type, config.name, QLatin1String(kind));
    };
    const auto inFolder = [&](const char *kind) {
        return folder.filePath(nameOf(kind));
    };
    PromoSplit split;
    split.importFile = inFolder("IMPORTATI");
    split.futureFile = inFolder("FUTURO");
    split.pendingFuture = split.futureFile + QStringLiteral(".new");

    // A line is read no further than the record the import reads; one that
    // goes on past it is refused as the import refuses it.
    const qsizetype record = importframe::RecordLength(config);
    // The waiting lines of earlier imports, read as every file of the import
    // folder is written, never through a link; opened before anything is
    // written, so that a refusal leaves the folder as it was.
    const platform::HeldFolder held = platform::HeldFolder::open(importFolder);
    if (!held.isValid())
        throw Error(LoadResString(kStrNotPrepared).arg(importFolder));
    std::optional<importframe::ImportLineReader> waiting;
    if (held.entry(nameOf("FUTURO")).kind != platform::HeldFolder::Kind::Missing)
        waiting.emplace(held, nameOf("FUTURO"), record);

    const DateCut start = dateCut(config, "StartTimePeriod");
    const DateCut end = dateCut(config, "EndTimePeriod");
    Output imported(split.importFile);
    Output expired(inFolder("SCADUTI"));
    Output future(split.pendingFuture);
    const auto place = [&](const QString &line) {
        // With today 10 May, a start of 11 May waits, an end of 9 May is expired, and a promotion
        // of 10 May alone is imported. The start is tested first, so a line with a later start
        // waits whatever its end says.
        if (compareDay(line, start, config.formatData, today) > 0) {
            future.write(line);
        } else if (compareDay(line, end, config.formatData, today) < 0) {
            expired.write(line);
        } else {
            imported.write(line);
            // Empty lines are written but not counted; header rows are not counted either, as they
            // do not pass through here.
            if (!line.isEmpty())
                ++split.lines;
        }
    };

    const auto placeRead = [&](const importframe::ImportLineReader &reader, const QString &path, const QString &line) {
        if (reader.overLong())
            split.refused.push_back({path, reader.physical(), line,
                                     importframe::LineRefusal(config, {line, reader.physical(), true}, {},
                                                              [](qsizetype) { return importframe::FieldUse::Ignored; })});
        else
            place(line);
    };
    qint64 header = 0;
    if (file == QLatin1String("*")) {
        // Filler rows keep the header height of a real file: with noRow 2 the first waiting line
        // that is due still lands on row 3.
        for (; header < config.noRow; ++header)
            imported.write(kEmptyRow);
    } else {
        importframe::ImportLineReader input(file, record);
        while (std::optional<QString> line = input.next()) {
            if (header < config.noRow) {
                imported.write(*line);
                ++header;
            } else {
                placeRead(input, file, *line);
            }
        }
    }
    if (waiting) {
        while (std::optional<QString> line = waiting->next())
            placeRead(*waiting, split.futureFile, *line);
    }
    imported.commit();
    expired.commit();
    // The new waiting lines stay beside the old ones until the import commits.
    future.commit();
    return split;
}

void CommitPromoSplit(const PromoSplit &split)
{
    // On POSIX std::rename replaces an existing target in one step, whereas QFile::rename refuses
    // when the target exists.
    if (std::rename(QFile::encodeName(split.pendingFuture).constData(), QFile::encodeName(split.futureFile).constData())
        != 0)
        throw Error(LoadResString(kStrNotPrepared).arg(split.futureFile));
}

void DiscardPromoSplit(const PromoSplit &split)
{
    QFile::remove(split.pendingFuture);
}

} // namespace ulvo::scambo::import
