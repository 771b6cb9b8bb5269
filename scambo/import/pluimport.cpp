// The product import engine.
#include "platform/richtext.h"
#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "scambo/app/installationlock.h"
#include "scambo/import/conversions.h"
#include "scambo/import/importrun.h"
#include "scambo/import/promoperiod.h"
#include "scambo/import/valuechecks.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/enums.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/products/newplu.h"
#include "ulvo95/products/plucolumns.h"
#include "ulvo95/products/plufamily.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/t422/newt422plu.h"

#include <QHash>
#include <QSqlQuery>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace ulvo::scambo::import {

using namespace importframe;
using products::PluColumns;
using products::PluKey;
using products::PluColumnRow;
using products::PluColumnValues;

namespace {

using namespace ulvo::strings::scambo;

constexpr int kMaxCode = 999999;
constexpr int kMaxCodeT422 = 899999;
constexpr double kDegree = 176;

struct Department
{
    int settore = 0;
    std::optional<ScaleFamily> family;  // none: no network serves it
};

// The departments and their families, and the department transcoding, read
// once: nothing else changes them during the run.
struct Departments
{
    QHash<qint32, Department> byCode;
    QHash<qint32, QList<qint32>> transcoding;

    void load(Database &db)
    {
        QSqlQuery q = db.execSql(QStringLiteral(
            "SELECT r.CodReparto, r.CodSettore, g.CodGroupScale FROM Reparto r "
            "LEFT JOIN serRepartiGroup g ON g.CodReparto = r.CodReparto"));
        while (q.next())
            byCode.insert(q.value(0).toInt(),
                          {q.value(1).toInt(), q.value(2).isNull() ? std::nullopt
                                                                   : std::optional(scaleFamilyOf(q.value(2).toInt()))});
        QSqlQuery t = db.execSql(
            QStringLiteral("SELECT RepartoCliente, RepartoUlvo FROM TabImportPluTrasc ORDER BY IdTrasc"));
        while (t.next())
            transcoding[t.value(0).toInt()] << t.value(1).toInt();
    }
    std::optional<ScaleFamily> familyOf(qint32 code) const { return byCode.value(code).family; }
};

// One product being written: its stored row and the columns the line sets.
// A new product holds in the columns the line leaves out what the
// PluColumns' new row values give, bound once for the run.
class Product
{
public:
    // stored: the row as read, or none for a row taken to be new.
    Product(PluColumns &columns, const PluKey &key, std::optional<PluColumnRow> stored)
        : m_columns(columns)
        , m_key(key)
        , m_stored(std::move(stored))
    {
        // Room for what a line usually sets, without growing row after row.
        m_values.reserve(32);
    }
    bool exists() const { return m_stored.has_value(); }
    // A new row's own columns before the line's: those of its code, or the
    // whole new product where it differs from one product to the next.
    void start(const PluColumnValues &values) { m_values.append(values); }
    const PluKey &key() const { return m_key; }
    // column: the name as Plu spells it.
    void set(const QString &column, const QVariant &value)
    {
        if (const qsizetype i = find(column); i >= 0)
            m_values[i].second = value;
        else
            m_values.push_back({column, value});
    }
    QVariant get(const QString &column) const
    {
        if (const qsizetype i = find(column); i >= 0)
            return m_values[i].second;
        if (m_stored)
            return m_stored->value(column);
        const QVariant *given = m_columns.newRowValue(column);
        return given ? *given : QVariant();
    }
    void write()
    {
        if (m_stored)
            m_columns.update(m_key, m_values);
        else
            m_columns.insert(m_key, m_values);
    }
    // For a row taken to be new: false when the key has a row after all.
    bool writeIfNew() { return m_columns.insertIfNew(m_key, m_values); }

private:
    // Where the column lies in m_values, -1 when it is not there. A line
    // mostly sets columns it has not set yet: most names differ in length,
    // and those found are mostly the very strings of the fields.
    qsizetype find(const QString &column) const
    {
        const qsizetype size = column.size();
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            const QString &name = m_values[i].first;
            if (name.size() == size
                && (name.constData() == column.constData() || QStringView(name) == QStringView(column)))
                return i;
        }
        return -1;
    }

    PluColumns &m_columns;
    PluKey m_key;
    std::optional<PluColumnRow> m_stored;
    PluColumnValues m_values;
};

// The four text lines of a product, loaded from its stored rich text when
// the line first needs them. A line the file brings as plain text is held
// as its text, without a box.
class TextLines
{
public:
    static constexpr const char *kColumns[4] = {"DesPluRTF1", "DesPluRTF2", "DesPluRTF3", "MsgVal"};

    void reset() { m_loaded = false; }
    // Box i's whole content replaced by the text in the font; its rich text.
    QString fill(int i, const QString &text, const LineFont &font, const Product &product)
    {
        load(product);
        if (TextLine::PlainLines(text)) {
            m_plain[i] = TextLine(text, font);
            return m_plain[i]->rtf();
        }
        m_plain[i].reset();
        m_touched[i] = true;
        FillLineBox(m_boxes[i], text, font);
        return platform::RichText::toRtf(m_boxes[i]);
    }
    TextLine line(int i, const Product &product)
    {
        load(product);
        if (m_plain[i])
            return *m_plain[i];
        // A box cleared and left so is an empty line.
        return m_touched[i] ? TextLine(m_boxes[i]) : TextLine(QString(), LineFont{12, true});
    }
    std::array<TextLine, 4> all(const Product &product)
    {
        return {line(0, product), line(1, product), line(2, product), line(3, product)};
    }

private:
    void load(const Product &product)
    {
        if (m_loaded)
            return;
        for (int j = 0; j < 4; ++j) {
            m_plain[j].reset();
            // A new product has no stored line.
            const QString rtf = product.exists() ? product.get(QLatin1String(kColumns[j])).toString() : QString();
            // A box left as its last clearing left it is not cleared
            // again: clearing costs as much as filling.
            if (!rtf.isEmpty())
                platform::RichText::fromRtf(rtf, m_boxes[j]);
            else if (m_touched[j])
                m_boxes[j].clear();
            m_touched[j] = !rtf.isEmpty();
        }
        m_loaded = true;
    }

    std::array<QTextDocument, 4> m_boxes;
    std::array<std::optional<TextLine>, 4> m_plain;  // the lines held without their box
    // Whether each box may hold anything since it was last cleared.
    std::array<bool, 4> m_touched = {true, true, true, true};
    bool m_loaded = false;
};

int boxOf(const QString &name)
{
    if (name == QLatin1String("DesPluRTF1"))
        return 0;
    if (name == QLatin1String("DesPluRTF2"))
        return 1;
    if (name == QLatin1String("DesPluRTF3"))
        return 2;
    return 3;
}

// The type of a field as its configuration names it, lower case.
enum class FieldKind { Int, Float, Crcy, Text, Bool, Rtf, Data, Other };

FieldKind kindOf(const QString &type)
{
    static const std::pair<QLatin1String, FieldKind> kinds[] = {
        {QLatin1String("int"), FieldKind::Int},   {QLatin1String("float"), FieldKind::Float},
        {QLatin1String("crcy"), FieldKind::Crcy}, {QLatin1String("text"), FieldKind::Text},
        {QLatin1String("bool"), FieldKind::Bool}, {QLatin1String("rtf"), FieldKind::Rtf},
        {QLatin1String("data"), FieldKind::Data}};
    for (const auto &[name, kind] : kinds) {
        if (type == name)
            return kind;
    }
    return FieldKind::Other;
}

class PluImporter
{
public:
    PluImporter(Database &db, ImportRun &run)
        : m_db(db)
        , m_run(run)
        , m_config(run.config)
        , m_columns(db)
        , m_log(run)
    {
        if (m_config.fields.size() < 2)
            throw Error(LoadResString(kStrUnknownField).arg(QString()));
        m_type = m_config.type.trimmed();
        m_code = ImportConfigType(m_type);
        m_excluded = NormalizeDeptList(m_config.noRepImport);
        m_lastEdit = UlvoConstant::DbDateTime(m_run.now);
        m_flags.load(m_db, m_config.kind);
        m_barcodes.load(m_db);
        m_departments.load(m_db);
        // What a new product starts with, by the editors of its family.
        if (const ScaleFamily family = scaleFamilyOf(m_code);
            family == ScaleFamily::KL || family == ScaleFamily::VELDRA || family == ScaleFamily::ZT) {
            m_newPlu.emplace(m_db, family);
            m_columns.setNewRowValues(m_newPlu->otherColumns());
        } else if (family == ScaleFamily::T422) {
            m_newT422.emplace(m_db);
        }
        const bool customer = m_type == QLatin1String("T422") && m_config.fields.size() > 2
            && m_config.fields[2].name == QLatin1String("CodCustomer");
        m_firstField = customer ? 3 : 2;
        for (const ImportField &f : m_config.fields) {
            m_fieldColumns << m_columns.column(f.name);
            m_fieldTypes << f.typeField.trimmed().toLower();
            m_fieldTables << f.typeTable.trimmed().toUpper();
            m_fieldLimits << PluLimit(m_fieldColumns.last());
            m_fieldKinds.push_back(kindOf(m_fieldTypes.last()));
            m_onPlu.push_back(m_fieldTables.last() == QLatin1String("PLU"));
            m_isFlag.push_back(m_flags.isFlagField(f.name));
        }
        m_customer = customer;
        for (qsizetype i = m_firstField; i < m_config.fields.size(); ++i)
            m_hasRtf = m_hasRtf || (m_onPlu[i] && m_fieldKinds[i] == FieldKind::Rtf);
        // Of a stored product, only what the line's writing reads: its
        // promotion type, its sale by pieces, its barcode format and, when
        // the configuration brings text lines, the stored ones they join.
        m_storedColumns = {QStringLiteral("TipoPromo"), QStringLiteral("Open-Close"), QStringLiteral("CodBarCode")};
        if (m_hasRtf) {
            for (const char *column : TextLines::kColumns)
                m_storedColumns << QLatin1String(column);
        }
    }

    int run()
    {
        return runLines(m_db, m_run, m_log, [this](const FileLine &line) {
            if (!m_savepoints)
                m_savepoints.emplace(m_db);
            importLine(line);
        });
    }

private:
    void lineError(const QString &line, qint64 physical, const QString &why)
    {
        m_log.entry(LoadResString(kStrLineError).arg(physical), line, physical, why);
    }

    // How the line uses field i: the keys and the numbers are read as
    // numbers, the texts as texts; an empty value, and a row of a kind the
    // import does not apply, not at all.
    FieldUse use(qsizetype i) const
    {
        if (i < m_firstField)
            return FieldUse::Number;
        if (m_values[i].isEmpty())
            return FieldUse::Ignored;
        if (!m_onPlu[i])
            return promotionRow(i) ? FieldUse::Number : FieldUse::Ignored;
        switch (m_fieldKinds[i]) {
        case FieldKind::Text:
        case FieldKind::Rtf:
            return FieldUse::Text;
        case FieldKind::Other:
            return FieldUse::Ignored;
        default:
            return FieldUse::Number;
        }
    }

    bool promotionRow(qsizetype i) const
    {
        return m_fieldTables[i] == QLatin1String("PLU_TIMEP") || m_fieldTables[i] == QLatin1String("TIMEPER");
    }

    void importLine(const FileLine &file)
    {
        const QString &line = file.text;
        const qint64 physical = file.physical;
        m_promo.code = -1;
        m_promo.automatic = false;
        m_promoSeen = false;
        m_values.resize(m_config.fields.size());
        m_numbers.assign(size_t(m_config.fields.size()), std::nullopt);
        for (qsizetype i = 0; i < m_config.fields.size(); ++i)
            m_values[i] = cut(line, m_config.fields[i]);

        if (const QString why = LineRefusal(m_config, file, m_values, [this](qsizetype i) { return use(i); });
            !why.isEmpty())
            return m_log.refused(file, why);
        // A number the line ends inside is another number ("000018" of
        // "00002490" would be 0,18): such a line was cut short. A field
        // wholly past the end is not read, and a text may well end early,
        // its trailing blanks left out.
        for (qsizetype i = 0; i < m_config.fields.size(); ++i) {
            const ImportField &f = m_config.fields[i];
            if (f.start > 0 && f.len > 0 && !m_values[i].isEmpty() && m_values[i].size() < f.len
                && use(i) == FieldUse::Number)
                return m_log.refused(file, LoadResString(kStrCutInsideField).arg(f.name, m_values[i]).arg(f.len));
        }
        // A key is a whole number: "01.6" or blanks are no department, and
        // "00.9" is no product code (read as 1 it would write product 1).
        if (isBlank(m_values[0]))
            return m_log.refused(file, LoadResString(kStrNoDepartment));
        if (!IsWholeNumberText(m_values[0]))
            return m_log.refused(file, LoadResString(kStrDepartmentNotWhole).arg(m_values[0].trimmed()));
        const std::optional<qint32> department = ReadWhole(m_values[0]);
        if (!department)
            return lineError(line, physical, LoadResString(kStrPast32Bits));
        QList<qint32> targets;
        if (m_run.transcodeDepartments)
            targets = m_departments.transcoding.value(*department);
        else
            targets << *department;

        const std::optional<qint32> code = ReadWhole(m_values[1]);
        const std::optional<qint32> customer = m_customer ? ReadWhole(m_values[2]) : std::optional<qint32>(0);
        bool promoRead = false;
        // The values are checked once, before the line's first product.
        std::optional<QString> refusal;
        for (qint32 target : std::as_const(targets)) {
            if (excluded(target))
                continue;
            if (!code || !customer)
                return lineError(line, physical, LoadResString(kStrPast32Bits));
            if (m_customer && !isBlank(m_values[2]) && !IsWholeNumberText(m_values[2]))
                return m_log.refused(file, LoadResString(kStrCustomerNotWhole).arg(m_values[2].trimmed()));
            const int max = m_type == QLatin1String("T422") ? kMaxCodeT422 : kMaxCode;
            if (!IsWholeNumberText(m_values[1]) || *code < 1 || *code > max) {
                m_log.entry(LoadResString(kStrBadPluCode).arg(physical), line, physical);
                continue;
            }
            if (!m_departments.byCode.contains(target)) {
                m_log.refused(file, LoadResString(kStrUnknownDepartment).arg(target));
                continue;
            }
            if (m_departments.familyOf(target) != scaleFamilyOf(m_code))
                continue;
            if (!refusal)
                refusal = checkValues();
            if (!refusal->isEmpty())
                return m_log.refused(file, *refusal);
            if (!promoRead) {
                readPromotion();
                promoRead = true;
            }
            writeProduct({target, *code, *customer}, line, physical);
        }
    }

    // Whether the department is left out; a file's lines mostly name the
    // department of the line before.
    bool excluded(qint32 department)
    {
        if (!m_lastTarget || *m_lastTarget != department) {
            m_lastTarget = department;
            m_lastExcluded = m_excluded.contains(QLatin1Char(';') + QString::number(department) + QLatin1Char(';'));
        }
        return m_lastExcluded;
    }

    // The promotion rows of the line, the same for every department.
    void readPromotion()
    {
        for (qsizetype i = m_firstField; i < m_config.fields.size(); ++i) {
            const ImportField &f = m_config.fields[i];
            const QString &table = m_fieldTables[i];
            if (m_values[i].isEmpty() || (table != QLatin1String("PLU_TIMEP") && table != QLatin1String("TIMEPER")))
                continue;
            m_promoSeen = true;
            const QString &v = m_values[i];
            const auto number = [&]() -> std::optional<qint32> {
                return m_flags.isFlagField(f.name) ? m_flags.transcode(f.name, v) : ReadWhole(v);
            };
            if (f.name.compare(QLatin1String("CodPromoTimePeriod"), Qt::CaseInsensitive) == 0)
                m_promo.code = number().value_or(-1);
            else if (f.name.compare(QLatin1String("PromoAuto"), Qt::CaseInsensitive) == 0)
                m_promo.automatic = number() == 1;
            else if (f.name.compare(QLatin1String("StartTimePeriod"), Qt::CaseInsensitive) == 0)
                m_promo.start = ConvertImportDate(v, m_config.formatData, m_run.now);
            else if (f.name.compare(QLatin1String("EndTimePeriod"), Qt::CaseInsensitive) == 0)
                m_promo.end = ConvertImportDate(v, m_config.formatData, m_run.now);
        }
    }

    void writeProduct(const PluKey &key, const QString &line, qint64 physical)
    {
        try {
            // Most products of a file are new: without promotion rows a new
            // product that has its text is written in one statement, and only
            // a key that has a row after all is read and written again with
            // what it holds.
            if (!m_promoSeen && richValue()) {
                Product product(m_columns, key, std::nullopt);
                const bool described = fillProduct(product, physical, nullptr);
                if (described && product.writeIfNew())
                    return;
            }
            // The period and the product together, or neither.
            std::optional<Savepoint> savepoint;
            Product product(m_columns, key, m_columns.read(key, m_storedColumns));
            // A product goes to the scales by its text: one without it is
            // refused here rather than stopping its department's sends.
            if (!fillProduct(product, physical, &savepoint))
                return m_log.entry(LoadResString(kStrLineFailure).arg(physical).arg(LoadResString(kStrNoDescription)),
                                   line, physical, LoadResString(kStrNoDescription));
            product.write();
            if (savepoint)
                savepoint->release();
        } catch (const std::exception &e) {
            if (StopsTheImport(e))
                rethrow(e);
            const QString why = describe(e);
            m_log.entry(LoadResString(kStrLineFailure).arg(physical).arg(why), line, physical, why);
        }
    }

    // Whether the line brings a text line: without one a new product has
    // no description, and the line is only for a stored product.
    bool richValue() const
    {
        if (!m_hasRtf)
            return false;
        for (qsizetype i = m_firstField; i < m_config.fields.size(); ++i) {
            if (m_onPlu[i] && m_fieldKinds[i] == FieldKind::Rtf && !m_values[i].isEmpty())
                return true;
        }
        return false;
    }

    // The product's columns from the line; false when the product would be
    // left without a description (a new one without text, or a first text
    // line that is empty), and then nothing of it is written.
    bool fillProduct(Product &product, qint64 physical, std::optional<Savepoint> *savepoint)
    {
        {
            const PluKey &key = product.key();
            if (!product.exists()) {
                if (m_newPlu)
                    product.start(m_newPlu->codeColumns(key.codPlu));
                else if (m_newT422)
                    product.start(m_newT422->columns(key));
                product.set(QStringLiteral("CodSettore"), m_departments.byCode.value(key.codReparto).settore);
            }
            product.set(QStringLiteral("fEdit"), static_cast<int>(PluChange::Changed));
            m_texts.reset();
            bool richSeen = false;
            bool maskNeeded = false;
            for (qsizetype i = m_firstField; i < m_config.fields.size(); ++i) {
                const ImportField &f = m_config.fields[i];
                if (m_values[i].isEmpty() || !m_onPlu[i])
                    continue;
                applyField(product, i, f, m_values[i], richSeen, maskNeeded);
            }
            if (richSeen ? m_texts.line(0, product).plainText().trimmed().isEmpty() : !product.exists())
                return false;
            if (richSeen) {
                QString first = m_texts.line(0, product).plainText();
                product.set(QStringLiteral("DesPlushort"),
                            UlvoConstant::FirstLine(first.replace(QLatin1Char('\n'), QLatin1Char('\r')), 30));
                product.set(QStringLiteral("DesPlu"), ComposeDesPlu(m_type, m_texts.all(product)));
            }
            if (maskNeeded) {
                const QString article = product.get(QStringLiteral("EAN")).toString();
                const qint32 barcode = product.get(QStringLiteral("CodBarCode")).toInt();
                product.set(QStringLiteral("EAN"), UlvoConstant::FormatCode(article, m_barcodes.format(barcode),
                                                                            m_barcodes.length(barcode)));
                product.set(QStringLiteral("EANArticle"), article);
            }
            const int promoType = product.get(QStringLiteral("TipoPromo")).toInt();
            if (promoType == static_cast<int>(PromoType::ByPeriod) && m_promoSeen && savepoint) {
                savepoint->emplace(*m_savepoints);
                const int period = AssignPromoPeriod(m_db, m_promo, physical, m_log);
                if (period != -1)
                    product.set(QStringLiteral("CodPromoTimePeriod"), period);
            }
            if (promoType != static_cast<int>(PromoType::ByPeriod))
                product.set(QStringLiteral("CodPromoTimePeriod"), 0);
            if (promoType != static_cast<int>(PromoType::Discount) || m_type != QLatin1String("R"))
                product.set(QStringLiteral("Totale1"), 0);
            if (product.get(QStringLiteral("Open-Close")).toInt() == 1)
                product.set(QStringLiteral("PzUnita"), 0);
            product.set(QStringLiteral("LastEdit"), m_lastEdit);
        }
        return true;
    }

    // Why the line's field values cannot be stored as meant: a number field
    // holding more than a number, a number out of its column's range or a
    // fraction in a whole-number column, an EAN that is not digits, a text
    // the scales cannot show; empty when they can. Only the fields the
    // import applies are looked at, as it reads them; a value that fails
    // otherwise is left to the writing, which logs it.
    QString checkValues()
    {
        const products::TextForm form =
            m_code == ConfigTypeCode::ZT ? products::TextForm::Wrapped : products::TextForm::Rich;
        for (qsizetype i = m_firstField; i < m_config.fields.size(); ++i) {
            const ImportField &f = m_config.fields[i];
            const QString &v = m_values[i];
            if (v.isEmpty() || !m_onPlu[i] || m_fieldColumns[i].isEmpty())
                continue;
            const FieldKind kind = m_fieldKinds[i];
            const bool number = kind == FieldKind::Int || kind == FieldKind::Float || kind == FieldKind::Crcy;
            const ValueLimit &limit = m_fieldLimits[i];
            QString why;
            if (number) {
                // The numeric reading would stop at the first character past
                // the number ("0018,90" read as 18): a file written for this
                // system holds the number and blanks only. A flag keeps its
                // reading, so a customer value without a transcoding row is
                // its own number.
                if (!m_isFlag[i] && !isBlank(v) && !ReadsWhollyAsNumber(v))
                    return LoadResString(limit.stored == Stored::Price ? kStrPriceText : kStrNumberText)
                        .arg(f.name, v.trimmed());
                const std::optional<double> stored = storedNumber(i);
                if (stored)
                    why = NumberRefusal(f.name, v, *stored, limit, m_run.priceFactor);
            } else if (kind == FieldKind::Text) {
                why = ScaleTextRefusal(f.name, v, form);
                // The scales read the product's barcode as digits, blanks
                // around them only.
                if (why.isEmpty() && m_fieldColumns[i] == QLatin1String("EAN") && !FieldCheck::allDigits(v.trimmed()))
                    why = LoadResString(kStrEanText).arg(f.name, v.trimmed());
            } else if (kind == FieldKind::Rtf) {
                why = ScaleTextRefusal(f.name, rtfText(f, v), form);
            }
            if (!why.isEmpty())
                return why;
        }
        return {};
    }

    // What the number field i of the line stores, read once for all its
    // departments; none for a flag past 32 bits.
    std::optional<double> storedNumber(qsizetype i)
    {
        std::optional<std::optional<double>> &read = m_numbers[size_t(i)];
        if (!read) {
            const QString &v = m_values[i];
            const ValueLimit &limit = m_fieldLimits[i];
            if (m_fieldKinds[i] == FieldKind::Crcy)
                read = StoredNumber(limit, PriceFromUnits(ReadNumber(v), m_run.priceFactor), m_run.priceFactor);
            else if (!m_isFlag[i])
                read = StoredNumber(limit, ReadNumber(v), m_run.priceFactor);
            else if (const std::optional<qint32> flag = m_flags.transcode(m_config.fields[i].name, v))
                read = std::optional<double>(*flag);
            else
                read = std::optional<double>();
        }
        return *read;
    }

    // The plain text of an "rtf" value: the degree sign a blank, "|" a line
    // break, wrapped for the families that wrap.
    QString rtfText(const ImportField &f, const QString &v) const
    {
        QString text = v;
        text.replace(QChar(char16_t(kDegree)), QLatin1Char(' '));
        text.replace(QLatin1Char('|'), QLatin1String("\r\n"));
        if (m_code == ConfigTypeCode::T422 || m_code == ConfigTypeCode::ZT) {
            const double width = RoundEven(ReadNumber(f.valDefault));
            if (width != 0)
                text = scaletext::WordWrap(text, int(width));
        }
        return text;
    }

    void applyField(Product &product, qsizetype index, const ImportField &f, const QString &v, bool &richSeen,
                    bool &maskNeeded)
    {
        const QString &column = m_fieldColumns[index];
        if (column.isEmpty())
            throw Error(LoadResString(kStrUnknownField).arg(f.name));
        const FieldKind kind = m_fieldKinds[index];
        const bool flag = m_isFlag[index];
        if (kind == FieldKind::Int || kind == FieldKind::Float) {
            const std::optional<double> value = storedNumber(index);
            if (flag) {
                if (!value)
                    throw Error(LoadResString(kStrPast32Bits));
                product.set(column, qint32(*value));
            } else {
                product.set(column, *value);
            }
        } else if (kind == FieldKind::Crcy) {
            product.set(column, *storedNumber(index));
        } else if (kind == FieldKind::Text) {
            if (column == QLatin1String("EAN")) {
                if (m_code == ConfigTypeCode::R || m_code == ConfigTypeCode::RW) {
                    product.set(column, v);
                    maskNeeded = true;
                } else {
                    const bool back = m_code == ConfigTypeCode::T422 || m_code == ConfigTypeCode::ZT;
                    product.set(column, products::paddedEan(v, back ? products::EanPadding::Back
                                                                    : products::EanPadding::Front));
                }
            } else {
                product.set(column, v);
            }
        } else if (kind == FieldKind::Bool) {
            const std::optional<qint32> value = flag ? m_flags.transcode(f.name, v) : std::optional<qint32>();
            const bool on = flag ? value == 1 : ReadNumber(v) == 1;
            product.set(column, on ? 1 : 0);
        } else if (kind == FieldKind::Rtf) {
            richSeen = true;
            product.set(column, m_texts.fill(boxOf(f.name), rtfText(f, v).trimmed(), FontOfLetter(f.font), product));
        } else if (kind == FieldKind::Data) {
            if (IsSystemDate(v)) {
                const std::optional<QDateTime> moment =
                    ReadImportDate(ConvertImportDate(v, m_config.formatData, m_run.now));
                product.set(column, moment ? QVariant(UlvoConstant::DbDateTime(*moment)) : QVariant());
            } else {
                product.set(column, QVariant());
            }
        }
    }

    Database &m_db;
    ImportRun &m_run;
    const ImportConfig &m_config;
    // Prepared inside the run's transaction, so that they live no longer.
    std::optional<Savepoints> m_savepoints;
    PluColumns m_columns;
    ErrorLog m_log;
    QString m_type;
    ConfigTypeCode m_code = ConfigTypeCode::KL;  // the type; its value is its departments' family
    QString m_excluded;
    std::optional<qint32> m_lastTarget;  // the department last looked up in m_excluded
    bool m_lastExcluded = false;
    QString m_lastEdit;
    FlagTranscoder m_flags;
    BarcodeFormats m_barcodes;
    Departments m_departments;
    // The new product of the product editors, or of the T422 ones; neither
    // for a type that names no family.
    std::optional<products::NewPlu> m_newPlu;
    std::optional<t422::NewT422Plu> m_newT422;
    qsizetype m_firstField = 2;
    // By field: the Plu column, the conversion, the destination and the
    // column's limit, found once for every line.
    QStringList m_fieldColumns;
    QStringList m_fieldTypes;
    QStringList m_fieldTables;
    // Read once from the fields, for every line: the kind of each one's
    // type, whether it goes to Plu, whether its values are transcoded flags.
    std::vector<FieldKind> m_fieldKinds;
    std::vector<bool> m_onPlu;
    std::vector<bool> m_isFlag;
    QList<ValueLimit> m_fieldLimits;
    bool m_customer = false;
    bool m_hasRtf = false;         // some field is a text line of the product
    QStringList m_storedColumns;   // what is read of a stored product
    QStringList m_values;
    // By field, once read: what a number field stores.
    std::vector<std::optional<std::optional<double>>> m_numbers;
    PromoLine m_promo;
    bool m_promoSeen = false;
    TextLines m_texts;
};

} // namespace

int ImportPlu(Database &db, ImportRun &run)
{
    try {
        PluImporter importer(db, run);
        return importer.run();
    } catch (const std::exception &e) {
        rethrow(e);
    }
}

} // namespace ulvo::scambo::import
