// What a shop worker reads: sales booked on the simulated scales, read by the
// subtotal reports and by a day closing, printed to PDF; every total printed
// in the currency and in kilograms equals what the simulator booked (its own
// figures, from "Vx_Relay --dump"), in euro and in lire. The common products
// of department 0 are read under every family that sells them, so the day
// reconciles: the departments, the products and the grand total of the KL
// and VELDRA scales print the same figure.
#include "closingfixture.h"
#include "tests/ulvo95/reports/reportfixture.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/subtotalreports.h"
#include "ulvo95/totals/totalreports.h"

#include "platform/locale.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace ulvo::test {
namespace {

using namespace ulvo::totals;

using reports::ReportControl;

// One sale as "--dump" prints it: "vendita 7 bilancia=3 famiglia=KL ...".
struct Booked
{
    QMap<QString, QString> field;

    qint64 Int(const char *name) const { return field.value(QLatin1String(name)).toLongLong(); }
    QString Text(const char *name) const { return field.value(QLatin1String(name)); }
};

// The figure a sale adds to a report's total line.
enum class Measure { Value, Weight, CarcassValue, WeighedValue, PiecesValue };

struct FigureCase
{
    const char *name;
    int subKind;        // 0: no subtotal report
    int totalKind;      // -1: no report of the permanent totals
    std::set<QString> families;
    const char *caption;   // the start of the total line
    Measure measure;
};

struct Currency
{
    const char *name;
    int code;
    int priceFactor;
};

const std::set<QString> kKlVeldra = {QStringLiteral("KL"), QStringLiteral("VELDRA")};
const std::set<QString> kAll = {QStringLiteral("KL"), QStringLiteral("T422"), QStringLiteral("VELDRA")};
const std::set<QString> kKlT422 = {QStringLiteral("KL"), QStringLiteral("T422")};
// How the reports' words name the families a report leaves out.
const QMap<QString, QString> kFamilyWords = {{QStringLiteral("KL"), QStringLiteral("bilance KL")},
                                             {QStringLiteral("T422"), QStringLiteral("confezionatrici T422")},
                                             {QStringLiteral("VELDRA"), QStringLiteral("bilance SERIE R")}};

const FigureCase kCases[] = {
    {"departments", SubReparto, Reparto, kKlVeldra, "Totale", Measure::Value},
    {"products", SubPlu, Plu, kAll, "Gran totale", Measure::Value},
    {"groups", SubGruppoMerc, GruppoMerc, kKlVeldra, "Totale", Measure::Value},
    {"operators", SubOperatore, Operatore, kKlVeldra, "Totale", Measure::Value},
    {"hours", SubOrario, Orario, {QStringLiteral("KL")}, "Totale", Measure::Value},
    {"machines", SubMacchina, Macchina, kKlT422, "Totale", Measure::Value},
    {"machineWeight", SubMacchina, Macchina, kKlT422, "Totale", Measure::Weight},
    {"carcasses", SubCarcassa, Carcassa, kAll, "Totale", Measure::CarcassValue},
    {"handWeighed", SubHand, Hand, {QStringLiteral("VELDRA")}, "Totale",
     Measure::WeighedValue},
    {"handPieces", SubHand, Hand, {QStringLiteral("VELDRA")}, "Totale",
     Measure::PiecesValue},
    {"grand", 0, Gran, kKlVeldra, "Totale", Measure::Value},
    {"productsByGroup", 0, FornPlu, kAll, "Totale generale", Measure::Value},
};

class ReportFigures : public ClosingFixture, public ::testing::WithParamInterface<Currency>
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_out.filePath(QStringLiteral("out.pdf")));
        reports::ReportContext context{db().connection(), QStringLiteral(ULVO_REPORT_DIR), m_folder.app(),
                                       GetParam().code, &m_printer, GetParam().priceFactor};
        m_control.setContext(context);
        m_control.setErrorHandler([this](const QString &text) { m_messages << text; });
        m_control.Destination(ReportControl::Printer);
    }

    std::vector<Booked> Sales() const
    {
        std::vector<Booked> sales;
        for (const QMap<QString, QString> &fields : folder.sales())
            sales.push_back(Booked{fields});
        return sales;
    }

    // The figure as the worker must read it, from the booked sales alone:
    // price units over the currency's units with its decimals, grams as
    // kilograms with three.
    QString Expected(const std::vector<Booked> &sales, const FigureCase &c) const
    {
        qint64 sum = 0;
        for (const Booked &s : sales) {
            if (!c.families.count(s.Text("famiglia")))
                continue;
            switch (c.measure) {
            case Measure::Value:
                sum += s.Int("valore");
                break;
            case Measure::Weight:
                sum += s.Int("peso");
                break;
            case Measure::CarcassValue:
                sum += s.Text("carcassa") == QLatin1String("-") ? 0 : s.Int("valore");
                break;
            case Measure::WeighedValue:
                sum += s.Int("pesato") ? s.Int("valore") : 0;
                break;
            case Measure::PiecesValue:
                sum += s.Int("pesato") ? 0 : s.Int("valore");
                break;
            }
        }
        const QLocale italian = platform::AppLocale::locale();
        if (c.measure == Measure::Weight)
            return italian.toString(double(sum) / 1000.0, 'f', 3);
        const int decimals = GetParam().priceFactor == 100 ? 2 : 0;
        return italian.toString(double(sum) / GetParam().priceFactor, 'f', decimals);
    }

    // The last line of text that begins with caption holds figure as a
    // whole word.
    static ::testing::AssertionResult OnTotalLine(const QString &text, const char *caption, const QString &figure)
    {
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
            if (!it->trimmed().startsWith(QLatin1String(caption)))
                continue;
            const QRegularExpression whole(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(figure)));
            if (it->contains(whole))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "\"" << figure.toStdString() << "\" not on the total line \""
                                                 << it->toStdString() << "\"";
        }
        return ::testing::AssertionFailure() << "no line begins with \"" << caption << "\"";
    }

    QString Pdf() const { return reports::test::pdfText(m_out.filePath(QStringLiteral("out.pdf"))); }

    void Check(const QString &report, const QString &text, const FigureCase &c, const std::vector<Booked> &sales)
    {
        const QString figure = Expected(sales, c);
        EXPECT_TRUE(OnTotalLine(text, c.caption, figure)) << report.toStdString() << " " << c.name << "\n"
                                                          << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << report.toStdString() << ": a value is cut";
        // Every report speaks of the shop's own currency only.
        const bool euro = GetParam().code == 1;
        EXPECT_FALSE(text.contains(euro ? QChar(0x00A3) : QChar(0x20AC)))
            << report.toStdString() << ": the sign of the other currency\n" << text.toStdString();
        if (text.contains(QLatin1String(" e Kg"))) {
            EXPECT_TRUE(text.contains(euro ? QChar(0x20AC) : QChar(0x00A3))) << report.toStdString();
        }
    }

    // A report that leaves out a family of those the day booked says which,
    // on a line of its own; one that holds every family says nothing of
    // the kind.
    static void CheckFamiliesNamed(const QString &report, const QString &text, const FigureCase &c)
    {
        QStringList leftOut;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(" non tengono ")))
                leftOut << line.simplified();
        for (const QString &family : kAll) {
            if (c.families.count(family))
                continue;
            const QString named = kFamilyWords.value(family);
            EXPECT_TRUE(std::any_of(leftOut.cbegin(), leftOut.cend(),
                                    [&](const QString &line) { return line.contains(named); }))
                << report.toStdString() << " " << c.name << " leaves out the " << named.toStdString()
                << " without a word:\n" << text.toStdString();
        }
        if (c.families == kAll) {
            EXPECT_TRUE(leftOut.isEmpty()) << report.toStdString() << ": " << leftOut.join(u'|').toStdString();
        }
    }

    QTemporaryDir m_out;
    QPrinter m_printer;
    ReportControl m_control;
    QStringList m_messages;
};

TEST_P(ReportFigures, SubtotalsAndClosedTotalsReadAsTheBookedSales)
{
    BookSales(12);
    const std::vector<Booked> sales = Sales();
    ASSERT_FALSE(sales.empty());
    for (const Booked &s : sales)
        EXPECT_TRUE(s.Int("operatore") == 1 || s.Int("operatore") == 2 || s.Text("famiglia") == QLatin1String("T422"))
            << "a sale for an operator the scale does not hold";

    for (const FigureCase &c : kCases) {
        if (c.subKind == 0)
            continue;
        m_messages.clear();
        ASSERT_TRUE(PrintSub(db(), c.subKind, true, &m_control)) << c.name << m_messages.join(u'\n').toStdString();
        const QString text = Pdf();
        Check(QStringLiteral("subtotale %1").arg(c.subKind), text, c, sales);
        CheckFamiliesNamed(QStringLiteral("subtotale %1").arg(c.subKind), text, c);
    }

    ASSERT_EQ(CloseAllFamilies(db(), [](const QString &) {}), 0)
        << (notifier.seen.empty() ? std::string() : notifier.seen.front().text.toStdString());
    const QDate today = QDate::currentDate();
    for (const FigureCase &c : kCases) {
        reports::UlvoReport::ResetReport(m_control);
        m_messages.clear();
        ASSERT_TRUE(Print(db(), m_control, c.totalKind, today, today, QStringLiteral("*")))
            << c.name << m_messages.join(u'\n').toStdString();
        const QString text = Pdf();
        Check(QStringLiteral("totali %1").arg(c.totalKind), text, c, sales);
        CheckFamiliesNamed(QStringLiteral("totali %1").arg(c.totalKind), text, c);
    }
}

// What a clearing that reached some scales and not others left on the others
// is kept apart, never as a sale: once the next closing has cleared them
// after a day of sales and returns, every report of the permanent totals
// prints what the scales booked, each sale once.
TEST_P(ReportFigures, WhatAPartialClearingLeftIsNoSaleOfAnyReport)
{
    BookSales(6);
    FaultAt(QStringLiteral("AZZERA TOTALI"), QStringLiteral("absent 2"));
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kClosed);
    ASSERT_GT(Count(QStringLiteral("Total_Plu_Residuo")), 0) << "what scale 2 still holds, kept apart";
    setProgress({});
    BookSales(4);
    BookReturns(1);
    ASSERT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL));

    const std::vector<Booked> sales = Sales();
    const QDate today = QDate::currentDate();
    for (FigureCase c : kCases) {
        if (!c.families.count(QStringLiteral("KL")))
            continue;
        // Only the KL closings were made.
        c.families = {QStringLiteral("KL")};
        reports::UlvoReport::ResetReport(m_control);
        m_messages.clear();
        ASSERT_TRUE(Print(db(), m_control, c.totalKind, today, today, QStringLiteral("*")))
            << c.name << m_messages.join(u'\n').toStdString();
        Check(QStringLiteral("totali %1").arg(c.totalKind), Pdf(), c, sales);
    }
}

// A clearing the driver answered with its status line alone, which scale 2
// did not get, scale 2 selling once right after (its figures leave it open),
// and sales since: the way out cleared the scales and stored what they held
// apart. The reports print that closing apart, after the
// others' total line and under its own heading, and add it to no other line.
TEST_P(ReportFigures, AClosingStoredApartIsPrintedApartAndAddedToNoOtherTotal)
{
    BookSales(6);
    const qint64 firstDay = LastSale();
    SilentThenSells(2);
    ASSERT_EQ(CloseDay(db(), rq740ol::ScaleFamily::KL), kClosed);
    setProgress({});
    BookSales(4);
    ASSERT_TRUE(RetryClearing(db(), rq740ol::ScaleFamily::KL, {},
                              [](rq740ol::ScaleFamily, const QString &) { return true; }));
    ASSERT_EQ(Count(QStringLiteral("Total_NonSeparabile")), 1);

    std::vector<Booked> closed;
    std::vector<Booked> apart;
    for (const Booked &sale : Sales()) {
        if (sale.Text("famiglia") != QLatin1String("KL"))
            continue;
        (sale.Int("id") <= firstDay ? closed : apart).push_back(sale);
        if (sale.Int("id") <= firstDay && sale.Int("bilancia") == 2)
            apart.push_back(sale);
    }
    const QDate today = QDate::currentDate();
    for (FigureCase c : kCases) {
        if (c.totalKind != Reparto && c.totalKind != Gran)
            continue;
        c.families = {QStringLiteral("KL")};
        reports::UlvoReport::ResetReport(m_control);
        ASSERT_TRUE(Print(db(), m_control, c.totalKind, today, today, QStringLiteral("*")));
        const QString text = Pdf();
        const qsizetype heading = text.indexOf(QStringLiteral("Totali non separabili"));
        ASSERT_GT(heading, 0) << text.toStdString();
        EXPECT_TRUE(OnTotalLine(text.left(heading), c.caption, Expected(closed, c))) << c.name;
        EXPECT_TRUE(OnTotalLine(text.mid(heading), c.caption, Expected(apart, c))) << c.name;
    }
}

// ---- Each figure on the row of the family that booked it -------------------

// A detail line of a product or department report: the department of the
// group it stands in, its product code (products), the scales' family it
// names and its figures after the date, in column order.
struct DetailLine
{
    int department = -1;
    int code = 0;
    QString family;
    QStringList figures;
};

// How the reports name the families the simulator books under.
const QMap<QString, QString> kFamilyNames = {{QStringLiteral("KL"), QStringLiteral("KL")},
                                             {QStringLiteral("VELDRA"), QStringLiteral("Serie R")},
                                             {QStringLiteral("T422"), QStringLiteral("Confezionatrice T422")}};

std::vector<DetailLine> DetailLines(const QString &text, bool products)
{
    static const QRegularExpression header(QStringLiteral(R"(^Reparto (\d+)\b)"));
    // The family's name stands whole on its row, "Confezionatrice T422" too;
    // the subtotals print the day without the time.
    static const QRegularExpression product(QStringLiteral(
        R"(^(\d+)\s.*?\s(KL|Serie R|Confezionatrice T422)\s+\d\d/\d\d/\d{4}(?: [\d:]+)?\s+(.*)$)"));
    static const QRegularExpression department(QStringLiteral(
        R"(^\d\d/\d\d/\d{4}(?: [\d:]+)?\s+(KL|Serie R|Confezionatrice T422)\s+(.*)$)"));
    std::vector<DetailLine> lines;
    int current = -1;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (const QRegularExpressionMatch h = header.match(line); h.hasMatch()) {
            current = h.captured(1).toInt();
            continue;
        }
        const QRegularExpressionMatch m = (products ? product : department).match(line);
        if (!m.hasMatch())
            continue;
        DetailLine d;
        d.department = current;
        d.code = products ? m.captured(1).toInt() : 0;
        d.family = m.captured(products ? 2 : 1);
        d.figures = m.captured(products ? 3 : 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        lines.push_back(d);
    }
    return lines;
}

struct Placed
{
    qint64 value = 0;
    qint64 promotion = 0;
};

TEST_P(ReportFigures, EveryFigureStandsOnTheRowOfTheFamilyThatBookedIt)
{
    // The delivered row of department 0 as an archive may hold it: no name.
    run(QStringLiteral("UPDATE Reparto SET DesReparto = NULL WHERE CodReparto = 0"));
    BookSales(30);
    // The simulator's own figures, by family, department and product.
    std::map<std::tuple<QString, int, int>, Placed> byProduct;
    std::map<std::pair<QString, int>, qint64> byDepartment;
    for (const Booked &s : Sales()) {
        const QString family = kFamilyNames.value(s.Text("famiglia"));
        Placed &p = byProduct[{family, int(s.Int("reparto")), int(s.Int("plu"))}];
        p.value += s.Int("valore");
        p.promotion += s.Int("sconto");
        byDepartment[{family, int(s.Int("reparto"))}] += s.Int("valore");
    }
    ASSERT_TRUE(byProduct.count({QStringLiteral("KL"), 0, 100}) && byProduct.count({QStringLiteral("Serie R"), 0, 100}))
        << "the KL and the VELDRA scales sold common products";
    const QLocale italian = platform::AppLocale::locale();
    const auto money = [&](qint64 units) {
        return italian.toString(double(units) / GetParam().priceFactor, 'f', GetParam().priceFactor == 100 ? 2 : 0);
    };

    const auto checkProducts = [&](const QString &report) {
        const QString text = Pdf();
        EXPECT_TRUE(text.contains(QLatin1String("Reparto 0 Prodotti comuni"))) << report.toStdString() << "\n"
                                                                                << text.toStdString();
        std::set<std::tuple<QString, int, int>> seen;
        for (const DetailLine &d : DetailLines(text, true)) {
            const std::tuple<QString, int, int> key{d.family, d.department, d.code};
            SCOPED_TRACE(report.toStdString() + " " + d.family.toStdString() + " " + std::to_string(d.department)
                         + "/" + std::to_string(d.code));
            const bool t422 = d.family == QLatin1String("Confezionatrice T422");
            // Amounts, first to third price, promotion, override, count; then
            // the packing machines' own three, on their rows only.
            EXPECT_EQ(d.figures.size(), t422 ? 10 : 7) << d.figures.join(u' ').toStdString();
            ASSERT_TRUE(byProduct.count(key)) << "a row no sale of the family booked";
            seen.insert(key);
            if (t422 || d.figures.size() < 5)
                continue;
            EXPECT_EQ(d.figures[0], money(byProduct.at(key).value));
            EXPECT_EQ(d.figures[4], money(byProduct.at(key).promotion)) << "the promotion discount";
        }
        for (const auto &[key, placed] : byProduct)
            EXPECT_TRUE(seen.count(key))
                << report.toStdString() << ": no row of " << std::get<0>(key).toStdString() << " "
                << std::get<1>(key) << "/" << std::get<2>(key);
    };
    const auto checkDepartments = [&](const QString &report) {
        const QString text = Pdf();
        EXPECT_TRUE(text.contains(QLatin1String("Reparto 0 Prodotti comuni"))) << report.toStdString() << "\n"
                                                                                << text.toStdString();
        std::set<std::pair<QString, int>> seen;
        for (const DetailLine &d : DetailLines(text, false)) {
            const std::pair<QString, int> key{d.family, d.department};
            ASSERT_TRUE(byDepartment.count(key)) << report.toStdString() << ": a row of no sale";
            ASSERT_EQ(d.figures.size(), 4) << report.toStdString() << " " << d.figures.join(u' ').toStdString();
            EXPECT_EQ(d.figures[2], money(byDepartment.at(key))) << report.toStdString() << " " << d.family.toStdString()
                                                                 << " " << d.department;
            seen.insert(key);
        }
        for (const auto &[key, value] : byDepartment)
            EXPECT_TRUE(seen.count(key) || key.first == QLatin1String("Confezionatrice T422"))
                << report.toStdString() << ": no row of " << key.first.toStdString() << " " << key.second;
    };

    ASSERT_TRUE(PrintSub(db(), SubPlu, true, &m_control)) << m_messages.join(u'\n').toStdString();
    checkProducts(QStringLiteral("subtotale prodotto"));
    ASSERT_TRUE(PrintSub(db(), SubReparto, true, &m_control)) << m_messages.join(u'\n').toStdString();
    checkDepartments(QStringLiteral("subtotale reparto"));

    ASSERT_EQ(CloseAllFamilies(db(), [](const QString &) {}), 0);
    const QDate today = QDate::currentDate();
    for (const int kind : {Plu, FornPlu, Reparto}) {
        reports::UlvoReport::ResetReport(m_control);
        ASSERT_TRUE(Print(db(), m_control, kind, today, today, QStringLiteral("*"))) << m_messages.join(u'\n').toStdString();
        if (kind == Reparto)
            checkDepartments(QStringLiteral("totali per reparto"));
        else
            checkProducts(QStringLiteral("totali %1").arg(kind));
    }
}

// The reports of the permanent totals without departments or products (the
// grand total, operators, groups, manual operations) name the family of
// each row in their "Bilance" column: the KL and the SERIE R rows of one day
// are told apart by it, each family's rows adding up to what its scales
// booked (by operator, for the operators).
TEST_P(ReportFigures, TheClosedTotalsOfEachFamilyStandOnTheirOwnRows)
{
    BookSales(20);
    ASSERT_EQ(CloseAllFamilies(db(), [](const QString &) {}), 0);
    const QLocale italian = platform::AppLocale::locale();
    const auto units = [&](const QString &figure) { return qRound64(italian.toDouble(figure) * GetParam().priceFactor); };

    struct Kind
    {
        const char *name;
        int kind;
        const char *group;   // the group header's word, nullptr: no group
        Measure measure;
        std::set<QString> families;
    };
    const Kind kinds[] = {{"grand", Gran, nullptr, Measure::Value, kKlVeldra},
                          {"operators", Operatore, "Operatore", Measure::Value, kKlVeldra},
                          {"groups", GruppoMerc, nullptr, Measure::Value, kKlVeldra},
                          {"handWeighed", Hand, nullptr, Measure::WeighedValue, {QStringLiteral("VELDRA")}}};
    // The date, the family, the first figure.
    static const QRegularExpression row(
        QStringLiteral(R"(^\d\d/\d\d/\d{4} [\d:]+\s+(KL|Serie R)\s+(-?[\d.]+(?:,\d+)?)(\s|$))"));
    const QDate today = QDate::currentDate();
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        std::map<std::pair<QString, int>, qint64> booked;
        for (const Booked &s : Sales()) {
            if (!k.families.count(s.Text("famiglia")))
                continue;
            const int key = k.group ? int(s.Int("operatore")) : 0;
            if (k.measure == Measure::WeighedValue && !s.Int("pesato"))
                continue;
            booked[{kFamilyNames.value(s.Text("famiglia")), key}] += s.Int("valore");
        }
        ASSERT_GE(booked.size(), k.families.size()) << "each family booked sales";

        reports::UlvoReport::ResetReport(m_control);
        ASSERT_TRUE(Print(db(), m_control, k.kind, today, today, QStringLiteral("*")))
            << m_messages.join(u'\n').toStdString();
        const QString text = Pdf();
        std::map<std::pair<QString, int>, qint64> printed;
        int group = 0;
        const QRegularExpression header(QStringLiteral("^%1 (\\d+)\\b").arg(QLatin1String(k.group ? k.group : "-")));
        for (const QString &raw : text.split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (const QRegularExpressionMatch h = header.match(line); h.hasMatch())
                group = h.captured(1).toInt();
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
                printed[{m.captured(1), group}] += units(m.captured(2));
        }
        EXPECT_EQ(printed, booked) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Currencies, ReportFigures,
                         ::testing::Values(Currency{"euro", 1, 100}, Currency{"lire", 0, 1}),
                         [](const ::testing::TestParamInfo<Currency> &p) { return std::string(p.param.name); });

} // namespace
} // namespace ulvo::test
