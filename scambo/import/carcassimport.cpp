// The carcass import engine: Preset carcasses 1 to 99 of CarcassaOnLine.
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "scambo/import/conversions.h"
#include "scambo/import/importrun.h"
#include "scambo/import/valuechecks.h"
#include "dbaccess/dbtransaction.h"
#include "dbaccess/rowinserter.h"
#include "dbaccess/sqlitestatement.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ulvo::scambo::import {

using namespace importframe;

namespace {

using namespace ulvo::strings::products;
using namespace ulvo::strings::scambo;

// nextCarcassId repeats both bounds as literals in its query, so the two places must change
// together.
constexpr int kFirstId = 1;
constexpr int kLastId = 99;
// Character code of the degree sign, which rtf fields replace with a blank.
constexpr double kDegree = 176;
const QString kIdAuto = QStringLiteral("IdAuto");

// The widths of the Preset carcass texts (the carcass editor's and the scales').
int widthOf(const QString &column)
{
    const QString c = column.toLower();
    if (c == QLatin1String("numcarcassa"))
        return 20;
    if (c.startsWith(QLatin1String("fontlineatesto")))
        return 1;
    if (c.startsWith(QLatin1String("lineatesto")))
        return 40;
    if (c.startsWith(QLatin1String("extratesto")))
        return 30;
    // Zero means that no width is checked here; the column is then written at any length.
    return 0;
}

bool isWholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return number.match(text).hasMatch();
}

// Imports the lines of one run into CarcassaOnLine. The constructor reads the transcoding flags,
// the table's columns and the position of the IdAuto switch; run then passes each line to
// importLine, which settles the record number, collects the values through applyField and stores
// them with write. A refused line is logged and the next one goes on. The database and the run are
// held by reference and must outlive the importer.
class CarcassImporter
{
public:
    CarcassImporter(Database &db, ImportRun &run)
        : m_db(db)
        , m_run(run)
        , m_config(run.config)
        , m_log(run)
    {
        m_flags.load(m_db, m_config.kind);
        QSqlQuery q = m_db.execSql(QStringLiteral("PRAGMA table_info(CarcassaOnLine)"));
        // Column 1 of table_info is the column name. The lower-case key lets a configuration spell
        // a field in any case, while the statements use the table's own spelling.
        while (q.next())
            m_columns.insert(q.value(1).toString().toLower(), q.value(1).toString());
        m_switch = -1;
        for (qsizetype i = 0; i < m_config.fields.size(); ++i) {
            if (m_config.fields[i].name.compare(kIdAuto, Qt::CaseInsensitive) == 0) {
                m_switch = i;
                break;
            }
        }
        // importLine reads the first field and its value without a test, so a configuration
        // without fields stops the run here.
        if (m_config.fields.isEmpty())
            throw Error(LoadResString(kStrUnknownField).arg(QString()));
    }

    int run()
    {
        return runLines(m_db, m_run, m_log, [this](const FileLine &line) {
            // Emplaced on the first line and reused by the later ones; importLine dereferences it
            // unchecked, so this must come before the call.
            if (!m_savepoints)
                m_savepoints.emplace(m_db);
            importLine(line);
        });
    }

private:
    // The first number from 1 to 99 that no carcass uses, those of this run
    // included; none when all are used.
    std::optional<int> nextCarcassId()
    {
        // Queried afresh for every automatic line, which is how numbers written earlier in the run
        // count as used.
        QSqlQuery q = m_db.execSql(QStringLiteral(
            "SELECT Id FROM CarcassaOnLine WHERE Id BETWEEN 1 AND 99 ORDER BY Id"));
        QSet<int> used;
        while (q.next())
            used.insert(q.value(0).toInt());
        // Gaps are filled first: with 1, 2 and 4 in use the answer is 3.
        for (int id = kFirstId; id <= kLastId; ++id) {
            if (!used.contains(id))
                return id;
        }
        return std::nullopt;
    }

    void importLine(const FileLine &file)
    {
        const QString &line = file.text;
        const qint64 physical = file.physical;
        QStringList values;
        for (const ImportField &f : m_config.fields)
            values << cut(line, f);
        // The record number and the switch are read as numbers; of the fields,
        // the texts as texts, an empty value or an unknown type not at all.
        const auto use = [&](qsizetype i) {
            // The record number is the field at position 0, whatever its name. This test comes
            // before the one for emptiness, so an empty record number or switch is still treated
            // as a number.
            if (i == 0 || i == m_switch)
                return FieldUse::Number;
            if (values[i].isEmpty())
                return FieldUse::Ignored;
            const QString type = m_config.fields[i].typeField.trimmed().toLower();
            if (type == QLatin1String("text") || type == QLatin1String("rtf"))
                return FieldUse::Text;
            for (const char *number : {"int", "float", "crcy", "bool", "data"}) {
                if (type == QLatin1String(number))
                    return FieldUse::Number;
            }
            return FieldUse::Ignored;
        };
        if (const QString why = LineRefusal(m_config, file, values, use); !why.isEmpty())
            return m_log.refused(file, why);

        std::optional<qint32> id;
        // The test of m_switch must stay first, since it is -1 without a switch field. Only a
        // transcoded value of 1 asks for a free number; the line's own record number is then not
        // used.
        const bool automatic =
            m_switch >= 0 && m_flags.transcode(m_config.fields[m_switch].name, values[m_switch]) == 1;
        if (automatic) {
            const std::optional<int> next = nextCarcassId();
            if (!next) {
                m_log.entry(LoadResString(kStrLineError).arg(physical), line, physical, LoadResString(kStrNoFreeCarcass));
                return;
            }
            id = *next;
        } else {
            id = m_flags.transcode(m_config.fields[0].name, values[0]);
            if (!id) {
                m_log.entry(LoadResString(kStrLineError).arg(physical), line, physical, LoadResString(kStrPast32Bits));
                return;
            }
        }
        // A number with anything else in it is no record number, unless a
        // transcoding row gives one for it.
        const bool numberText = automatic || isBlank(values[0]) || ReadsWhollyAsNumber(values[0])
            || m_flags.hasRow(m_config.fields[0].name, values[0]);
        // The id is set on every path that gets here. A blank record number passes the text test
        // and is judged by the range alone: 0 and 100 are refused, 1 and 99 accepted.
        if (!numberText || *id < kFirstId || *id > kLastId) {
            m_log.entry(LoadResString(kStrBadCarcass).arg(physical), line, physical);
            return;
        }
        try {
            // One savepoint for each carcass: release is reached only after write has succeeded,
            // and any exception leaves the block before it.
            Savepoint savepoint(*m_savepoints);
            QStringList names;
            QVariantList bound;
            // Collects one column and its value for write. An unknown column or a text past its
            // width throws, which refuses the whole carcass, not just the field.
            const auto set = [&](const QString &name, const QVariant &value) {
                const QString column = m_columns.value(name.trimmed().toLower());
                if (column.isEmpty())
                    throw Error(LoadResString(kStrUnknownField).arg(name));
                const int width = widthOf(column);
                if (width > 0 && value.toString().size() > width)
                    throw Error(LoadResString(kStrTooLong).arg(column).arg(width));
                // A column given twice keeps its place and takes the later value, so the statement
                // names it once and names and bound stay in step.
                const qsizetype at = names.indexOf(column);
                if (at >= 0) {
                    bound[at] = value;
                } else {
                    names << column;
                    bound << value;
                }
            };
            // Starts after the record number. An empty value adds no column, so an existing
            // carcass keeps what it has stored there.
            for (qsizetype i = 1; i < m_config.fields.size(); ++i) {
                if (i == m_switch || values[i].isEmpty())
                    continue;
                applyField(m_config.fields[i], values[i], set);
            }
            // Comes after the fields on purpose of order: a value the line gave for one of these
            // ten columns is replaced by 0. It also means that names is never empty when write
            // builds its statement.
            for (int n = 1; n <= 10; ++n)
                set(QStringLiteral("CodTestoLinea%1").arg(n), 0);
            write(*id, names, bound);
            savepoint.release();
        } catch (const std::exception &e) {
            // Errors that concern the whole import leave the function; the others cost only this
            // line, which is logged with the reason.
            if (StopsTheImport(e))
                rethrow(e);
            const QString why = describe(e);
            m_log.entry(LoadResString(kStrLineFailure).arg(physical).arg(why), line, physical, why);
        }
    }

    template <typename Set>
    void applyField(const ImportField &f, const QString &v, const Set &set)
    {
        // Converts one non-empty value by the field's type and hands it to set, importLine's
        // collector. A type that matches no branch sets nothing.
        const QString type = f.typeField.trimmed().toLower();
        const QString &prefix = f.prefisso;
        // A number its column cannot hold, or a text the scales cannot show,
        // refuses the carcass before anything of it is written.
        // A number field holds the number and blanks only: the reading would
        // stop at the first other character.
        const auto numberText = [&](bool price) {
            if (!isBlank(v) && !ReadsWhollyAsNumber(v))
                throw Error(LoadResString(price ? kStrPriceText : kStrNumberText).arg(f.name, v.trimmed()));
        };
        // The limit is chosen by field name, and the refusal is tested on the converted value, the
        // one that would be stored, not on the number as read.
        const auto number = [&](double read) {
            const ValueLimit limit = CarcassLimit(f.name);
            const double value = StoredNumber(limit, read, m_run.priceFactor);
            if (const QString why = NumberRefusal(f.name, v, value, limit, m_run.priceFactor); !why.isEmpty())
                throw Error(why);
            set(f.name, value);
        };
        const auto text = [&](const QString &value) {
            if (const QString why = ScaleTextRefusal(f.name, value, products::TextForm::Rich); !why.isEmpty())
                throw Error(why);
            set(f.name, value);
        };
        if (type == QLatin1String("int") || type == QLatin1String("float")) {
            // Flag fields skip the check for number text, because a transcoding row may give a
            // number for a text that is none.
            if (m_flags.isFlagField(f.name)) {
                const std::optional<qint32> value = m_flags.transcode(f.name, v);
                if (!value)
                    throw Error(LoadResString(kStrPast32Bits));
                number(*value);
            } else {
                numberText(false);
                number(ReadNumber(v));
            }
        } else if (type == QLatin1String("crcy")) {
            // The argument only selects the price wording of the refusal; the check is the same as
            // for other numbers.
            numberText(true);
            number(PriceFromUnits(ReadNumber(v), m_run.priceFactor));
        } else if (type == QLatin1String("text")) {
            // A whole number here goes through StripLeadingZeros and takes no prefix; any other
            // text gets the prefix in front.
            if (f.name == QLatin1String("NumCarcassa") && isWholeNumber(v))
                text(StripLeadingZeros(v));
            else
                text(prefix + v);
        } else if (type == QLatin1String("bool")) {
            set(f.name, v == QLatin1String("1") ? 1 : 0);
        } else if (type == QLatin1String("rtf")) {
            QString line = prefix + v;
            // Done after the prefix is added, so its characters are replaced too. Each is
            // exchanged one for one, A|B becoming A B, so the length checked against the column
            // width does not change.
            line.replace(QChar(char16_t(kDegree)), QLatin1Char(' '));
            line.replace(QLatin1Char('|'), QLatin1Char(' '));
            text(line);
            if (!f.desFieldFontDb.trimmed().isEmpty())
                set(f.desFieldFontDb, f.font.isNull() ? QVariant() : QVariant(f.font));
        } else if (type == QLatin1String("data")) {
            // Stored as the carcass editor stores it, the only form the
            // scales' record is written from; a text that gives no existing
            // day (31/02/2026, blanks, 2026-12-01) is refused.
            const std::optional<QDateTime> moment = ReadImportDate(CompactDate(v.trimmed()));
            if (!moment)
                throw Error(LoadResString(kStrNotADate).arg(f.name, v.trimmed()));
            // Midnight counts as no time: 3 February 2026 at 14:30 is stored as 03/02/2026 14:30,
            // but at 00:00 as 03/02/2026.
            const bool timed = moment->time() != QTime(0, 0);
            set(f.name, moment->toString(timed ? QStringLiteral("dd/MM/yyyy hh:mm") : QStringLiteral("dd/MM/yyyy")));
        }
    }

    // Inserts the carcass when its number is new, otherwise updates only the columns named. Names
    // and values must have the same length and order.
    void write(int id, const QStringList &names, const QVariantList &values)
    {
        static const QString kOperation = QStringLiteral("qryEditCarcassaOnLine");
        QSqlQuery exists = m_db.prepareSql(QStringLiteral("SELECT 1 FROM CarcassaOnLine WHERE Id = ?"));
        exists.addBindValue(id);
        Database::exec(exists, kOperation);
        const bool stored = exists.next();
        // Ends the read before the same table is written.
        exists.finish();
        if (!stored) {
            // Id goes last in both lists, so that each value stays under its column.
            RowInserter insert(m_db, QStringLiteral("CarcassaOnLine"), names + QStringList{QStringLiteral("Id")},
                               kOperation);
            insert.insert(values + QVariantList{id});
            return;
        }
        // The names come from the table's own column list through set, not from the
        // configuration's spelling; quoting keeps them identifiers.
        QStringList sets;
        for (const QString &n : names)
            sets << QLatin1Char('"') + n + QStringLiteral("\" = ?");
        SqliteStatement update(
            m_db, QStringLiteral("UPDATE CarcassaOnLine SET %1 WHERE Id = ?").arg(sets.join(QLatin1String(", "))),
            kOperation);
        // Parameters count from 1, hence the increment before use: with 12 columns the values take
        // 1 to 12 and the id 13.
        int i = 0;
        for (const QVariant &v : values)
            update.bind(++i, v);
        update.bind(++i, id);
        update.run();
    }

    Database &m_db;
    ImportRun &m_run;
    const ImportConfig &m_config;
    // Prepared inside the run's transaction, so that they live no longer.
    std::optional<Savepoints> m_savepoints;
    ErrorLog m_log;
    FlagTranscoder m_flags;
    QHash<QString, QString> m_columns;
    // Index of the IdAuto field in the configuration, or -1 when it has none.
    qsizetype m_switch = -1;
};

} // namespace

// Runs one import and returns the result of runLines. Errors from the constructor are caught here
// as well.
int ImportCarcass(Database &db, ImportRun &run)
{
    try {
        CarcassImporter importer(db, run);
        return importer.run();
    } catch (const std::exception &e) {
        // rethrow must not come back, as no value is returned on this path.
        rethrow(e);
    }
}

} // namespace ulvo::scambo::import
