/*
 * Turns the text of a report file into a ReportDefinition and refuses a faulty one with a
 * ReportError. Reader first splits the text into sections of keys and values, remembering the line
 * of each. Builder then copies them into the definition and notes the texts and field names it
 * meets. Last, those notes are checked against the declared formulas and against the columns the
 * row source gives on the database. ReportEngine later uses boundSource and builtInText too, so a
 * source is bound for the check in the same way as for the run.
 */
#include "ulvo95/reports/reportdefinition.h"

#include "resources/strings/ids/reports.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/reports/reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace ulvo::reports {

namespace {

using namespace ulvo::strings::reports;

// Matches a pair of braces with no brace inside. The name is captured as written, so callers trim
// it: "{ 00_Titolo }" captures " 00_Titolo ". The text check and boundSource share this pattern
// and so agree on what a reference is.
const QRegularExpression &formulaReference()
{
    static const QRegularExpression re(QStringLiteral(R"(\{([^{}]*)\})"));
    return re;
}

// The same for square brackets, which name a field of the row in group texts.
const QRegularExpression &fieldReference()
{
    static const QRegularExpression re(QStringLiteral(R"(\[([^\[\]]*)\])"));
    return re;
}

// None is just the starting value of a SectionText: sectionKind returns one of the others or
// throws.
enum class Section { None, Report, Column, Group, Total };

// One key as read, with the line it stands on, for the checks that follow
// the reading.
struct Entry
{
    QString value;
    // The line of the key itself, also for a value continued over more lines, so an error deep in
    // a long SQL text is reported at the line where its key stands.
    int line = 0;
};

using Entries = std::map<QString, Entry>;

struct SectionText
{
    Section kind = Section::None;
    int line = 0;
    Entries entries;
    // Kept out of entries because a map holds one value per key and would lose the order in the
    // file.
    std::vector<std::pair<QString, Entry>> repeated;  // title and header, in order
};

class Reader
{
public:
    Reader(const QString &fileName) : m_fileName(fileName) {}

    // Being noreturn, it lets callers use a pointer or end a function right after a failed check
    // without another branch.
    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw ReportError(LoadResString(kStrWhere).arg(m_fileName).arg(line).arg(what));
    }

    // Goes through the text once, line by line. Keys are checked as they are met, so the first
    // error in the file is the one reported; values are not judged here.
    std::vector<SectionText> read(const QString &text)
    {
        std::vector<SectionText> sections;
        // The entry an indented line would continue, or nullptr when there is none. It points into
        // sections, so it must be cleared before a section is added, as growing the vector may
        // move its elements.
        Entry *last = nullptr;
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            const int line = i + 1;
            QString raw = lines[i];
            if (raw.endsWith(u'\r'))
                raw.chop(1);
            const QString trimmed = raw.trimmed();
            // A blank or comment line also ends the value above it. An indented line after it is
            // read as a setting of its own, so SQL continued past a comment line would fail as a
            // line without "=".
            if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';')) {
                last = nullptr;
                continue;
            }
            // This comes before the test for a section: an indented "[column]" below a key is
            // added to that key's value and opens no section. Without an entry to continue, an
            // indented line is read like any other.
            if (raw.front().isSpace() && last) {
                // The line break keeps words apart: "SELECT a" continued by "FROM t" does not
                // become "SELECT aFROM t".
                last->value += u'\n' + trimmed;
                continue;
            }
            last = nullptr;
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
                const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
                sections.push_back({sectionKind(name, line), line, {}, {}});
                // The new section is already in the list, so the loop stops one short of the end
                // to avoid comparing it with itself. Columns and groups may repeat.
                if (sections.back().kind == Section::Report || sections.back().kind == Section::Total) {
                    for (std::size_t s = 0; s + 1 < sections.size(); ++s)
                        if (sections[s].kind == sections.back().kind)
                            fail(line, LoadResString(kStrDuplicateSection).arg(name));
                }
                continue;
            }
            if (sections.empty())
                fail(line, LoadResString(kStrOutsideSection));
            // The first "=" divides the line, so a value may hold more of them: "source = SELECT a
            // FROM t WHERE b = 1" gives the key "source" and keeps "b = 1" in the value.
            const qsizetype eq = trimmed.indexOf(u'=');
            if (eq < 0)
                fail(line, LoadResString(kStrNoEquals));
            const QString key = trimmed.left(eq).trimmed();
            const QString value = trimmed.mid(eq + 1).trimmed();
            SectionText &section = sections.back();
            checkKey(section.kind, key, line);
            // Applies in [report] alone: the header of a group is a single entry, and a second one
            // there is a duplicate key.
            if (section.kind == Section::Report && (key == u"title" || key == u"header")) {
                section.repeated.push_back({key, {value, line}});
                last = &section.repeated.back().second;
            } else {
                if (section.entries.count(key))
                    fail(line, LoadResString(kStrDuplicateKey).arg(key));
                // A map does not move its entries when others are added, so the pointer holds
                // while this section is read.
                last = &(section.entries[key] = Entry{value, line});
            }
        }
        return sections;
    }

private:
    Section sectionKind(const QString &name, int line) const
    {
        if (name == u"report")
            return Section::Report;
        if (name == u"column")
            return Section::Column;
        if (name == u"group")
            return Section::Group;
        if (name == u"total")
            return Section::Total;
        fail(line, LoadResString(kStrUnknownSection).arg(name));
    }

    // Keys are matched with their case, and per section: "width" is refused in a [group]. A new
    // key must be added both here and in Builder; added here alone it would be accepted and have
    // no effect.
    void checkKey(Section kind, const QString &key, int line) const
    {
        static const QHash<Section, QSet<QString>> keys = {
            {Section::Report,
             {"formulas", "record", "source", "order", "page", "orientation", "title", "header", "footer", "apart",
              "aparttitle"}},
            {Section::Column, {"field", "caption", "width", "align", "format", "wrap"}},
            {Section::Group, {"field", "header", "footer", "sum"}},
            {Section::Total, {"caption", "sum"}},
        };
        if (!keys.value(kind).contains(key))
            fail(line, LoadResString(kStrUnknownKey).arg(key));
    }

    QString m_fileName;
};

// Splits at any run of blanks and commas: "Importo, Quantita" gives two words, and an empty value
// gives an empty list.
QStringList words(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    return value.split(separators, Qt::SkipEmptyParts);
}

// At least one character, and just unaccented letters, digits and underscores.
bool isName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9_]+$)"));
    return re.match(name).hasMatch();
}

// Both values go in with one call of arg, so a "%2" inside the key or value is not taken for a
// place to fill.
QString badValue(const QString &key, const QString &value)
{
    return LoadResString(kStrBadValue).arg(key, value);
}

} // namespace

// "Text220" looks up text 220. The case counts, so "text220" gives nothing, and five digits at
// most keep the number within an int.
std::optional<QString> builtInText(const QString &name)
{
    static const QRegularExpression reference(QStringLiteral(R"(^Text([0-9]{1,5})$)"));
    const QRegularExpressionMatch m = reference.match(name);
    if (!m.hasMatch() || !HasResString(m.captured(1).toInt()))
        return std::nullopt;
    return LoadResString(m.captured(1).toInt());
}

// Case is ignored, as in the engine, which keeps the formulas' values under lower-case names.
bool ReportDefinition::declares(const QString &formula) const
{
    for (const QString &name : formulas)
        if (name.compare(formula, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// "SELECT {A} FROM t WHERE c = {B}" becomes "SELECT ? FROM t WHERE c = ?" and appends A and B. A
// name used twice is appended twice, so the list matches the question marks by position.
// parameters may be nullptr, and is added to, not emptied.
QString ReportDefinition::boundSource(QStringList *parameters) const
{
    QString sql;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &m : formulaReference().globalMatch(source)) {
        sql += QStringView(source).mid(from, m.capturedStart() - from);
        sql += u'?';
        if (parameters)
            parameters->append(m.captured(1).trimmed());
        from = m.capturedEnd();
    }
    sql += QStringView(source).mid(from);
    return sql;
}

ReportDefinition ReportDefinition::load(const QString &path, const QSqlDatabase &db)
{
    QFile file(path);
    const QString fileName = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(LoadResString(kStrUnreadable).arg(fileName));
    return parse(QString::fromUtf8(file.readAll()), fileName, db);
}

namespace {

// nullptr means the key is absent; a key written with nothing after "=" gives an entry with an
// empty value. The pointer is valid as long as the section is.
const Entry *optional(const Entries &entries, const char *key)
{
    const auto it = entries.find(QString::fromLatin1(key));
    return it == entries.end() ? nullptr : &it->second;
}

// "number:2" gives Number and sets decimals to 2; "number" alone or "number:7" is refused. The
// other formats leave decimals untouched.
ColumnFormat columnFormat(const Reader &reader, const Entry &e, int *decimals)
{
    static const QHash<QString, ColumnFormat> formats = {
        {"text", ColumnFormat::Text},       {"integer", ColumnFormat::Integer},
        {"money", ColumnFormat::Money},     {"date", ColumnFormat::Date},
        {"amount", ColumnFormat::Amount},   {"kg", ColumnFormat::Kilograms},
        {"datetime", ColumnFormat::DateTime}, {"time", ColumnFormat::Time},
    };
    static const QRegularExpression number(QStringLiteral(R"(^number:([0-6])$)"));
    if (const auto m = number.match(e.value); m.hasMatch()) {
        *decimals = m.captured(1).toInt();
        return ColumnFormat::Number;
    }
    if (!formats.contains(e.value))
        reader.fail(e.line, badValue(QStringLiteral("format"), e.value));
    return formats.value(e.value);
}

// Builds a definition from the sections read, keeping where each text and
// field name stands for the checks against the formulas and the source.
class Builder
{
public:
    Builder(const Reader &reader, ReportDefinition &def) : m_reader(reader), m_def(def) {}

    // The [report] section; returns the line of its source.
    int report(const SectionText &report)
    {
        const Entries &r = report.entries;
        if (const Entry *e = optional(r, "formulas")) {
            m_def.formulas = words(e->value);
            for (const QString &name : m_def.formulas)
                if (!isName(name))
                    m_reader.fail(e->line, badValue(QStringLiteral("formulas"), name));
        }
        if (const Entry *e = optional(r, "record")) {
            if (!isName(e->value))
                m_reader.fail(e->line, badValue(QStringLiteral("record"), e->value));
            m_def.record = e->value;
        }
        const Entry *source = optional(r, "source");
        if (!source || source->value.isEmpty())
            m_reader.fail(report.line, LoadResString(kStrMissingKey).arg(QStringLiteral("source")));
        m_def.source = source->value;
        if (const Entry *e = optional(r, "order")) {
            m_def.order = words(e->value);
            fieldsOf(m_def.order, e->line);
        }
        if (const Entry *e = optional(r, "page")) {
            // Found without regard to case but stored in this spelling, because the engine
            // compares exactly and takes a name it does not know for A4: "letter" is stored as
            // "Letter".
            static const QStringList pages = {"A4", "A3", "A5", "Letter"};
            const auto it = std::find_if(pages.begin(), pages.end(), [&](const QString &p) {
                return p.compare(e->value, Qt::CaseInsensitive) == 0;
            });
            if (it == pages.end())
                m_reader.fail(e->line, badValue(QStringLiteral("page"), e->value));
            m_def.page = *it;
        }
        if (const Entry *e = optional(r, "orientation")) {
            if (e->value != u"portrait" && e->value != u"landscape")
                m_reader.fail(e->line, badValue(QStringLiteral("orientation"), e->value));
            m_def.landscape = e->value == u"landscape";
        }
        for (const auto &[key, entry] : report.repeated)
            (key == u"title" ? m_def.titles : m_def.headers).append(text(entry));
        if (const Entry *e = optional(r, "footer"))
            m_def.footer = text(*e);
        if (const Entry *e = optional(r, "apart")) {
            m_def.apart = e->value;
            fieldsOf({e->value}, e->line);
        }
        if (const Entry *e = optional(r, "aparttitle"))
            m_def.apartTitle = text(*e);
        return source->line;
    }

    void column(const SectionText &s)
    {
        const Entries &en = s.entries;
        ReportColumn col;
        const Entry *field = optional(en, "field");
        if (!field || field->value.isEmpty())
            m_reader.fail(s.line, LoadResString(kStrColumnWithoutField));
        col.field = field->value;
        m_fields.push_back({col.field, field->line});
        if (const Entry *e = optional(en, "caption"))
            col.caption = text(*e);
        if (const Entry *e = optional(en, "format"))
            col.format = columnFormat(m_reader, *e, &col.decimals);
        // Figures stand to the right, texts, dates and times to the left. The format must
        // therefore be read before this, and an align key after it, to override the default.
        col.align = col.format == ColumnFormat::Integer || col.format == ColumnFormat::Number ||
                            col.format == ColumnFormat::Money || col.format == ColumnFormat::Amount ||
                            col.format == ColumnFormat::Kilograms
                        ? ColumnAlign::Right
                        : ColumnAlign::Left;
        if (const Entry *e = optional(en, "align")) {
            static const QHash<QString, ColumnAlign> aligns = {
                {"left", ColumnAlign::Left}, {"right", ColumnAlign::Right}, {"center", ColumnAlign::Center}};
            if (!aligns.contains(e->value))
                m_reader.fail(e->line, badValue(QStringLiteral("align"), e->value));
            col.align = aligns.value(e->value);
        }
        if (const Entry *e = optional(en, "width")) {
            bool ok = false;
            // The decimal sign is a point whatever the system's language: "25.5" is read, "25,5"
            // is refused.
            col.widthMm = e->value.toDouble(&ok);
            if (!ok || col.widthMm <= 0 || col.widthMm > 1000)
                m_reader.fail(e->line, badValue(QStringLiteral("width"), e->value));
        }
        if (const Entry *e = optional(en, "wrap")) {
            if (e->value != u"yes" && e->value != u"no")
                m_reader.fail(e->line, badValue(QStringLiteral("wrap"), e->value));
            col.wrap = e->value == u"yes";
        }
        m_def.columns.push_back(col);
    }

    void group(const SectionText &s)
    {
        const Entries &en = s.entries;
        ReportGroup group;
        const Entry *field = optional(en, "field");
        if (!field || field->value.isEmpty())
            m_reader.fail(s.line, LoadResString(kStrMissingKey).arg(QStringLiteral("field")));
        group.field = field->value;
        m_fields.push_back({group.field, field->line});
        if (const Entry *e = optional(en, "header")) {
            group.header = text(*e);
            // Noted a second time, besides the note made by text, because a group's text may hold
            // [Field] as well as {Name}.
            m_fieldTexts.push_back({e->value, e->line});
        }
        if (const Entry *e = optional(en, "footer")) {
            group.footer = text(*e);
            m_fieldTexts.push_back({e->value, e->line});
        }
        if (const Entry *e = optional(en, "sum")) {
            group.sums = words(e->value);
            fieldsOf(group.sums, e->line);
        }
        m_def.groups.push_back(group);
    }

    void total(const SectionText &s)
    {
        // The section's presence is enough: an empty [total] still asks for a total line.
        m_def.total.present = true;
        if (const Entry *e = optional(s.entries, "caption"))
            m_def.total.caption = text(*e);
        if (const Entry *e = optional(s.entries, "sum")) {
            m_def.total.sums = words(e->value);
            fieldsOf(m_def.total.sums, e->line);
        }
    }

    // Every {Name} of a text names a declared formula or a built-in one.
    void checkFormulas() const
    {
        for (const auto &[written, line] : m_texts) {
            for (const QRegularExpressionMatch &m : formulaReference().globalMatch(written)) {
                const QString name = m.captured(1).trimmed();
                // The two page names must match exactly, as they must when the engine fills them
                // in, while declared formulas match in any case.
                if (name != kPrintDateName && name != kPageNumberName && !m_def.declares(name) && !builtInText(name))
                    m_reader.fail(line, LoadResString(kStrUnknownFormula).arg(name));
            }
        }
    }

    // Runs the source once without rows: it must compile with its formulas
    // bound, and give every field the definition names.
    void checkSource(const QSqlDatabase &db, int sourceLine)
    {
        // PrintDate and PageNumber are not accepted in the source: its names must be declared
        // formulas or string-table texts.
        QStringList parameters;
        const QString sql = m_def.boundSource(&parameters);
        for (const QString &name : parameters)
            if (!m_def.declares(name) && !builtInText(name))
                m_reader.fail(sourceLine, LoadResString(kStrUnknownFormula).arg(name));
        QSqlQuery query(db);
        query.setForwardOnly(true);
        // Wrapped as a subquery, as the engine does for the run, so SQL that works alone but not
        // inside brackets, such as one ending in a semicolon, is found here.
        if (!query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql)))
            m_reader.fail(sourceLine, LoadResString(kStrBadSql).arg(query.lastError().text()));
        // The formulas' values are not known yet; with no row asked for, what is bound does not
        // matter.
        for (int i = 0; i < parameters.size(); ++i)
            query.bindValue(i, QString());
        if (!query.exec())
            m_reader.fail(sourceLine, LoadResString(kStrBadSql).arg(query.lastError().text()));
        const QSqlRecord columns = query.record();
        // The order must stay that of the query: the engine uses a field's position in this list
        // as the column number when it reads the rows.
        for (int i = 0; i < columns.count(); ++i)
            m_def.sourceFields.append(columns.fieldName(i));
        // indexOf ignores case, as the engine's own search for a field does.
        const auto known = [&](const QString &field) { return columns.indexOf(field) >= 0; };
        for (const auto &[field, line] : m_fields)
            if (!known(field))
                m_reader.fail(line, LoadResString(kStrUnknownField).arg(field));
        for (const auto &[written, line] : m_fieldTexts)
            for (const QRegularExpressionMatch &m : fieldReference().globalMatch(written))
                if (!known(m.captured(1).trimmed()))
                    m_reader.fail(line, LoadResString(kStrUnknownField).arg(m.captured(1).trimmed()));
    }

private:
    // A text of the definition, kept for the formula check.
    QString text(const Entry &e)
    {
        m_texts.push_back({e.value, e.line});
        return e.value;
    }

    void fieldsOf(const QStringList &names, int line)
    {
        for (const QString &f : names)
            m_fields.push_back({f, line});
    }

    const Reader &m_reader;
    ReportDefinition &m_def;
    std::vector<std::pair<QString, int>> m_texts;
    std::vector<std::pair<QString, int>> m_fieldTexts;  // group texts, whose [Field] is checked
    std::vector<std::pair<QString, int>> m_fields;
};

} // namespace

ReportDefinition ReportDefinition::parse(const QString &text, const QString &fileName, const QSqlDatabase &db)
{
    Reader reader(fileName);
    const std::vector<SectionText> sections = reader.read(text);

    ReportDefinition def;
    def.fileName = fileName;
    // The default, set before the [report] section is read so that its record key can replace it:
    // "TabIva.rpt" gives "rptTabIva".
    def.record = QStringLiteral("rpt") + QFileInfo(fileName).completeBaseName();

    const SectionText *report = nullptr;
    // Found wherever it stands in the file. Reader has refused a second one, so there is at most
    // one match.
    for (const SectionText &s : sections)
        if (s.kind == Section::Report)
            report = &s;
    if (!report)
        reader.fail(sections.empty() ? 1 : sections.front().line,
                    LoadResString(kStrMissingKey).arg(QStringLiteral("source")));

    Builder build(reader, def);
    const int sourceLine = build.report(*report);
    for (const SectionText &s : sections) {
        if (s.kind == Section::Column)
            build.column(s);
        else if (s.kind == Section::Group)
            build.group(s);
        else if (s.kind == Section::Total)
            build.total(s);
    }
    if (def.columns.empty())
        reader.fail(report->line, LoadResString(kStrNoColumns));
    build.checkFormulas();
    // Comes last, when the field names of all sections have been noted. It also fills
    // sourceFields, without which the engine could find no field.
    build.checkSource(db, sourceLine);
    return def;
}

} // namespace ulvo::reports
