#include "ulvo95/reports/reportdefinition.h"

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

constexpr int kStrWhere = 4322;
constexpr int kStrUnknownKey = 4323;
constexpr int kStrColumnWithoutField = 4324;
constexpr int kStrBadSql = 4325;
constexpr int kStrOutsideSection = 4330;
constexpr int kStrUnknownSection = 4331;
constexpr int kStrBadValue = 4332;
constexpr int kStrUnknownFormula = 4333;
constexpr int kStrUnknownField = 4334;
constexpr int kStrMissingKey = 4335;
constexpr int kStrNoColumns = 4336;
constexpr int kStrUnreadable = 4343;
constexpr int kStrNoEquals = 4346;
constexpr int kStrDuplicateKey = 4347;
constexpr int kStrDuplicateSection = 4348;

const QRegularExpression &formulaReference()
{
    static const QRegularExpression re(QStringLiteral(R"(\{([^{}]*)\})"));
    return re;
}

const QRegularExpression &fieldReference()
{
    static const QRegularExpression re(QStringLiteral(R"(\[([^\[\]]*)\])"));
    return re;
}

enum class Section { None, Report, Column, Group, Total };

// One key as read, with the line it stands on, for the checks that follow
// the reading.
struct Entry
{
    QString value;
    int line = 0;
};

using Entries = std::map<QString, Entry>;

struct SectionText
{
    Section kind = Section::None;
    int line = 0;
    Entries entries;
    std::vector<std::pair<QString, Entry>> repeated;  // title and header, in order
};

class Reader
{
public:
    Reader(const QString &fileName) : m_fileName(fileName) {}

    [[noreturn]] void fail(int line, const QString &what) const
    {
        throw ReportError(LoadResString(kStrWhere).arg(m_fileName).arg(line).arg(what));
    }

    std::vector<SectionText> read(const QString &text)
    {
        std::vector<SectionText> sections;
        Entry *last = nullptr;
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            const int line = i + 1;
            QString raw = lines[i];
            if (raw.endsWith(u'\r'))
                raw.chop(1);
            const QString trimmed = raw.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';')) {
                last = nullptr;
                continue;
            }
            if (raw.front().isSpace() && last) {
                last->value += u'\n' + trimmed;
                continue;
            }
            last = nullptr;
            if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
                const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
                sections.push_back({sectionKind(name, line), line, {}, {}});
                if (sections.back().kind == Section::Report || sections.back().kind == Section::Total) {
                    for (std::size_t s = 0; s + 1 < sections.size(); ++s)
                        if (sections[s].kind == sections.back().kind)
                            fail(line, LoadResString(kStrDuplicateSection).arg(name));
                }
                continue;
            }
            if (sections.empty())
                fail(line, LoadResString(kStrOutsideSection));
            const qsizetype eq = trimmed.indexOf(u'=');
            if (eq < 0)
                fail(line, LoadResString(kStrNoEquals));
            const QString key = trimmed.left(eq).trimmed();
            const QString value = trimmed.mid(eq + 1).trimmed();
            SectionText &section = sections.back();
            checkKey(section.kind, key, line);
            if (section.kind == Section::Report && (key == u"title" || key == u"header")) {
                section.repeated.push_back({key, {value, line}});
                last = &section.repeated.back().second;
            } else {
                if (section.entries.count(key))
                    fail(line, LoadResString(kStrDuplicateKey).arg(key));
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

    void checkKey(Section kind, const QString &key, int line) const
    {
        static const QHash<Section, QSet<QString>> keys = {
            {Section::Report,
             {"formulas", "record", "source", "order", "page", "orientation", "title", "header", "footer"}},
            {Section::Column, {"field", "caption", "width", "align", "format", "wrap"}},
            {Section::Group, {"field", "header", "footer", "sum"}},
            {Section::Total, {"caption", "sum"}},
        };
        if (!keys.value(kind).contains(key))
            fail(line, LoadResString(kStrUnknownKey).arg(key));
    }

    QString m_fileName;
};

QStringList words(const QString &value)
{
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    return value.split(separators, Qt::SkipEmptyParts);
}

bool isName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral(R"(^[A-Za-z0-9_]+$)"));
    return re.match(name).hasMatch();
}

QString badValue(const QString &key, const QString &value)
{
    return LoadResString(kStrBadValue).arg(key, value);
}

} // namespace

bool ReportDefinition::declares(const QString &formula) const
{
    for (const QString &name : formulas)
        if (name.compare(formula, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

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

ReportDefinition ReportDefinition::parse(const QString &text, const QString &fileName, const QSqlDatabase &db)
{
    Reader reader(fileName);
    const std::vector<SectionText> sections = reader.read(text);

    ReportDefinition def;
    def.fileName = fileName;
    def.record = QStringLiteral("rpt") + QFileInfo(fileName).completeBaseName();

    const auto optional = [](const Entries &entries, const char *key) -> const Entry * {
        const auto it = entries.find(QString::fromLatin1(key));
        return it == entries.end() ? nullptr : &it->second;
    };

    // Checks after the reading: every {Name} of a text names a declared
    // formula or a built-in one; [Field] of group texts is checked below.
    std::vector<std::pair<QString, int>> texts;
    std::vector<std::pair<QString, int>> fieldTexts;
    std::vector<std::pair<QString, int>> fields;

    const SectionText *report = nullptr;
    for (const SectionText &s : sections)
        if (s.kind == Section::Report)
            report = &s;
    if (!report)
        reader.fail(sections.empty() ? 1 : sections.front().line,
                    LoadResString(kStrMissingKey).arg(QStringLiteral("source")));

    const Entries &r = report->entries;
    if (const Entry *e = optional(r, "formulas")) {
        def.formulas = words(e->value);
        for (const QString &name : def.formulas)
            if (!isName(name))
                reader.fail(e->line, badValue(QStringLiteral("formulas"), name));
    }
    if (const Entry *e = optional(r, "record")) {
        if (!isName(e->value))
            reader.fail(e->line, badValue(QStringLiteral("record"), e->value));
        def.record = e->value;
    }
    const Entry *source = optional(r, "source");
    if (!source || source->value.isEmpty())
        reader.fail(report->line, LoadResString(kStrMissingKey).arg(QStringLiteral("source")));
    def.source = source->value;
    if (const Entry *e = optional(r, "order")) {
        def.order = words(e->value);
        for (const QString &f : def.order)
            fields.push_back({f, e->line});
    }
    if (const Entry *e = optional(r, "page")) {
        static const QStringList pages = {"A4", "A3", "A5", "Letter"};
        const auto it = std::find_if(pages.begin(), pages.end(), [&](const QString &p) {
            return p.compare(e->value, Qt::CaseInsensitive) == 0;
        });
        if (it == pages.end())
            reader.fail(e->line, badValue(QStringLiteral("page"), e->value));
        def.page = *it;
    }
    if (const Entry *e = optional(r, "orientation")) {
        if (e->value != u"portrait" && e->value != u"landscape")
            reader.fail(e->line, badValue(QStringLiteral("orientation"), e->value));
        def.landscape = e->value == u"landscape";
    }
    for (const auto &[key, entry] : report->repeated) {
        (key == u"title" ? def.titles : def.headers).append(entry.value);
        texts.push_back({entry.value, entry.line});
    }
    if (const Entry *e = optional(r, "footer")) {
        def.footer = e->value;
        texts.push_back({e->value, e->line});
    }

    for (const SectionText &s : sections) {
        const Entries &en = s.entries;
        if (s.kind == Section::Column) {
            ReportColumn col;
            const Entry *field = optional(en, "field");
            if (!field || field->value.isEmpty())
                reader.fail(s.line, LoadResString(kStrColumnWithoutField));
            col.field = field->value;
            fields.push_back({col.field, field->line});
            if (const Entry *e = optional(en, "caption")) {
                col.caption = e->value;
                texts.push_back({e->value, e->line});
            }
            if (const Entry *e = optional(en, "format")) {
                static const QHash<QString, ColumnFormat> formats = {
                    {"text", ColumnFormat::Text},       {"integer", ColumnFormat::Integer},
                    {"money", ColumnFormat::Money},     {"date", ColumnFormat::Date},
                    {"amount", ColumnFormat::Amount},   {"kg", ColumnFormat::Kilograms},
                    {"datetime", ColumnFormat::DateTime}, {"time", ColumnFormat::Time},
                };
                static const QRegularExpression number(QStringLiteral(R"(^number:([0-6])$)"));
                if (const auto m = number.match(e->value); m.hasMatch()) {
                    col.format = ColumnFormat::Number;
                    col.decimals = m.captured(1).toInt();
                } else if (formats.contains(e->value)) {
                    col.format = formats.value(e->value);
                } else {
                    reader.fail(e->line, badValue(QStringLiteral("format"), e->value));
                }
            }
            col.align = col.format == ColumnFormat::Integer || col.format == ColumnFormat::Number ||
                                col.format == ColumnFormat::Money || col.format == ColumnFormat::Amount ||
                                col.format == ColumnFormat::Kilograms
                            ? ColumnAlign::Right
                            : ColumnAlign::Left;
            if (const Entry *e = optional(en, "align")) {
                static const QHash<QString, ColumnAlign> aligns = {
                    {"left", ColumnAlign::Left}, {"right", ColumnAlign::Right}, {"center", ColumnAlign::Center}};
                if (!aligns.contains(e->value))
                    reader.fail(e->line, badValue(QStringLiteral("align"), e->value));
                col.align = aligns.value(e->value);
            }
            if (const Entry *e = optional(en, "width")) {
                bool ok = false;
                col.widthMm = e->value.toDouble(&ok);
                if (!ok || col.widthMm <= 0 || col.widthMm > 1000)
                    reader.fail(e->line, badValue(QStringLiteral("width"), e->value));
            }
            if (const Entry *e = optional(en, "wrap")) {
                if (e->value != u"yes" && e->value != u"no")
                    reader.fail(e->line, badValue(QStringLiteral("wrap"), e->value));
                col.wrap = e->value == u"yes";
            }
            def.columns.push_back(col);
        } else if (s.kind == Section::Group) {
            ReportGroup group;
            const Entry *field = optional(en, "field");
            if (!field || field->value.isEmpty())
                reader.fail(s.line, LoadResString(kStrMissingKey).arg(QStringLiteral("field")));
            group.field = field->value;
            fields.push_back({group.field, field->line});
            if (const Entry *e = optional(en, "header")) {
                group.header = e->value;
                texts.push_back({e->value, e->line});
                fieldTexts.push_back({e->value, e->line});
            }
            if (const Entry *e = optional(en, "footer")) {
                group.footer = e->value;
                texts.push_back({e->value, e->line});
                fieldTexts.push_back({e->value, e->line});
            }
            if (const Entry *e = optional(en, "sum")) {
                group.sums = words(e->value);
                for (const QString &f : group.sums)
                    fields.push_back({f, e->line});
            }
            def.groups.push_back(group);
        } else if (s.kind == Section::Total) {
            def.total.present = true;
            if (const Entry *e = optional(en, "caption")) {
                def.total.caption = e->value;
                texts.push_back({e->value, e->line});
            }
            if (const Entry *e = optional(en, "sum")) {
                def.total.sums = words(e->value);
                for (const QString &f : def.total.sums)
                    fields.push_back({f, e->line});
            }
        }
    }
    if (def.columns.empty())
        reader.fail(report->line, LoadResString(kStrNoColumns));

    for (const auto &[written, line] : texts) {
        for (const QRegularExpressionMatch &m : formulaReference().globalMatch(written)) {
            const QString name = m.captured(1).trimmed();
            if (name != kPrintDateName && name != kPageNumberName && !def.declares(name))
                reader.fail(line, LoadResString(kStrUnknownFormula).arg(name));
        }
    }

    QStringList parameters;
    const QString sql = def.boundSource(&parameters);
    for (const QString &name : parameters)
        if (!def.declares(name))
            reader.fail(source->line, LoadResString(kStrUnknownFormula).arg(name));
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql)))
        reader.fail(source->line, LoadResString(kStrBadSql).arg(query.lastError().text()));
    for (int i = 0; i < parameters.size(); ++i)
        query.bindValue(i, QString());
    if (!query.exec())
        reader.fail(source->line, LoadResString(kStrBadSql).arg(query.lastError().text()));
    const QSqlRecord columns = query.record();
    for (int i = 0; i < columns.count(); ++i)
        def.sourceFields.append(columns.fieldName(i));
    const auto known = [&](const QString &field) { return columns.indexOf(field) >= 0; };
    for (const auto &[field, line] : fields)
        if (!known(field))
            reader.fail(line, LoadResString(kStrUnknownField).arg(field));
    for (const auto &[written, line] : fieldTexts)
        for (const QRegularExpressionMatch &m : fieldReference().globalMatch(written))
            if (!known(m.captured(1).trimmed()))
                reader.fail(line, LoadResString(kStrUnknownField).arg(m.captured(1).trimmed()));
    return def;
}

} // namespace ulvo::reports
