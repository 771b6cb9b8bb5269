// The stand-in driver's clearings, which name every scale they reach, also
// when one does not answer, and the returns it books.
#include "relayfolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using vx::test::NetworkFile;
using vx::test::ProductLine;

class VxClearing : public vx::test::RelayFolder
{
protected:
    // Runs one job of one command file; the result file of an enquiry too.
    void RunJob(const QByteArray &jobLine, const QByteArray &format, const QString &file, const QByteArray &lines)
    {
        Write(QStringLiteral("Filedef.ctl"), jobLine + "\r\n" + format + "\r\n");
        Write(QStringLiteral("Com-File/") + file, lines);
        Run();
    }

    // The KL scales 1 and 2 of "kl_serial.ctl", each holding one product of
    // all departments and having sold it three times.
    void KlScalesThatSold()
    {
        Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl"));
        RunJob("Com-File\\Command.001", "CSV LEADING CMDinHEADER 1", QStringLiteral("Command.001"),
               "|01|\r\n" + ProductLine(1, "Pane", 900) + "\r\n");
        ASSERT_EQ(Run({QStringLiteral("--book-sales"), QStringLiteral("3"), dir.path()}),
                  "bilancia 1: 3 vendite\nbilancia 2: 3 vendite\n");
    }

    // The sales booked, one dump line each.
    QStringList Sales() const
    {
        QStringList sales;
        for (const QString &line : QString::fromUtf8(Dump()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("vendita ")))
                sales.append(line);
        }
        return sales;
    }

    static qint64 Field(const QString &sale, const char *name)
    {
        const QRegularExpression field(QStringLiteral(" %1=(-?\\d+)").arg(QLatin1String(name)));
        return field.match(sale).captured(1).toLongLong();
    }
};

struct ClearingCase
{
    const char *name;
    const char *network;
    const char *fault;
    QByteArray jobLine;
    QByteArray format;
    const char *file;
    QByteArray command;
    QByteArray status;
    QStringList openOn;  // the scales whose sales totals stay open, one entry a sale
};

void PrintTo(const ClearingCase &c, std::ostream *os)
{
    *os << c.name;
}

class VxClearingReaches : public VxClearing, public ::testing::WithParamInterface<ClearingCase>
{
};

// Every scale a clearing reaches is named with what it did; a scale that
// does not answer keeps its totals, the others are cleared all the same, and
// the run ends with an error.
TEST_P(VxClearingReaches, EveryScaleWithWhatItDid)
{
    const ClearingCase &c = GetParam();
    if (QByteArray(c.network) == "kl_serial.ctl")
        KlScalesThatSold();
    else
        Write(QStringLiteral("Network.ctl"), NetworkFile(c.network));
    if (*c.fault)
        Write(QStringLiteral("simulator.fault"), c.fault);
    RunJob(c.jobLine, c.format, QString::fromLatin1(c.file), c.command);
    EXPECT_EQ(Read(QStringLiteral("Status.Log")), c.status);
    QStringList openOn;
    for (const QString &sale : Sales()) {
        if (Field(sale, "totali") == 1)
            openOn.append(QString::number(Field(sale, "bilancia")));
    }
    EXPECT_EQ(openOn, c.openOn);
}

const QByteArray kClear90 = "|90|,|900|\r\n|05|,|03|,|26|,|20|,|15|\r\n";

INSTANTIATE_TEST_SUITE_P(
    Jobs, VxClearingReaches,
    ::testing::Values(
        ClearingCase{"KlGroup", "kl_serial.ctl", "", "Com-File\\Totalcom.090", "CSV LEADING CMDinHEADER 1 2",
                     "Totalcom.090", kClear90,
                     "OK,0\r\n"
                     "Com-File\\Totalcom.090: azzeramento totali del gruppo 900, 6 vendite\r\n"
                     "Com-File\\Totalcom.090: bilancia 1 azzerata\r\n"
                     "Com-File\\Totalcom.090: bilancia 2 azzerata\r\n",
                     {}},
        ClearingCase{"KlGroupOneScaleSilent", "kl_serial.ctl", "absent 2", "Com-File\\Totalcom.090",
                     "CSV LEADING CMDinHEADER 1 2", "Totalcom.090", kClear90,
                     "ERR,1\r\n"
                     "Com-File\\Totalcom.090: azzeramento totali del gruppo 900, 3 vendite\r\n"
                     "Com-File\\Totalcom.090: bilancia 1 azzerata\r\n"
                     "Com-File\\Totalcom.090: bilancia 2 non risponde\r\n",
                     {"2", "2", "2"}},
        // A failed run reached no scale: it names every scale its clearing reaches.
        ClearingCase{"KlGroupFails", "kl_serial.ctl", "fail", "Com-File\\Totalcom.090", "CSV LEADING CMDinHEADER 1 2",
                     "Totalcom.090", kClear90,
                     "ERR,1\r\n"
                     "Guasto simulato: comunicazione con le bilance non riuscita\r\n"
                     "Com-File\\Totalcom.090: bilancia 1 non risponde\r\n"
                     "Com-File\\Totalcom.090: bilancia 2 non risponde\r\n",
                     {"1", "1", "1", "2", "2", "2"}},
        // Status-only: the status line alone, whatever the run did.
        ClearingCase{"KlGroupStatusOnly", "kl_serial.ctl", "status-only", "Com-File\\Totalcom.090",
                     "CSV LEADING CMDinHEADER 1 2", "Totalcom.090", kClear90, "OK,0\r\n", {}},
        ClearingCase{"KlGroupStatusOnlyOneScaleSilent", "kl_serial.ctl", "status-only absent 2",
                     "Com-File\\Totalcom.090", "CSV LEADING CMDinHEADER 1 2", "Totalcom.090", kClear90, "ERR,1\r\n",
                     {"2", "2", "2"}},
        ClearingCase{"KlGroupStatusOnlyFails", "kl_serial.ctl", "STATUS-ONLY fail", "Com-File\\Totalcom.090",
                     "CSV LEADING CMDinHEADER 1 2", "Totalcom.090", kClear90, "ERR,1\r\n",
                     {"1", "1", "1", "2", "2", "2"}},
        ClearingCase{"T422MachineSilent", "t422_groups.ctl", "absent 21", "Com-File\\Totalcom.T87",
                     "CSV LEADING CMDinHEADER 1", "Totalcom.T87", "|T87|\r\n|20|\r\n|21|\r\n",
                     "ERR,1\r\n"
                     "Com-File\\Totalcom.T87: azzeramento totali macchina T422, 0 vendite\r\n"
                     "Com-File\\Totalcom.T87: bilancia 20 azzerata\r\n"
                     "Com-File\\Totalcom.T87: bilancia 21 non risponde\r\n",
                     {}},
        ClearingCase{"T422DepartmentProducts", "t422_groups.ctl", "", "Com-File\\CommT422.106",
                     "CSV LEADING CMDinHEADER 1 2", "CommT422.106", "|106|,|6|\r\n|31|\r\n",
                     "OK,0\r\n"
                     "Com-File\\CommT422.106: azzeramento totali PLU T422 reparto 6, 0 vendite\r\n"
                     "Com-File\\CommT422.106: bilancia 20 azzerata\r\n"
                     "Com-File\\CommT422.106: bilancia 21 azzerata\r\n",
                     {}}),
    [](const auto &param) { return std::string(param.param.name); });

// A return takes back part of a sale of its scale: the same product, a
// quantity and a value below 0. The grand total adds it to the sales and
// also counts the returns apart, as the sales booked say.
TEST_F(VxClearing, AReturnTakesBackPartOfASaleAndTheGrandTotalCountsIt)
{
    KlScalesThatSold();
    EXPECT_EQ(Run({QStringLiteral("--book-returns"), QStringLiteral("1"), dir.path()}),
              "bilancia 1: 1 resi\nbilancia 2: 1 resi\n");
    const QStringList sales = Sales();
    ASSERT_EQ(sales.size(), 8);
    qint64 value = 0;
    qint64 returned = 0;
    int returns = 0;
    for (const QString &sale : sales) {
        value += Field(sale, "valore");
        if (Field(sale, "valore") >= 0)
            continue;
        ++returns;
        returned -= Field(sale, "valore");
        EXPECT_EQ(Field(sale, "plu"), 1) << sale.toStdString();
        EXPECT_LT(Field(sale, "peso") + Field(sale, "pezzi"), 0) << sale.toStdString();
    }
    EXPECT_EQ(returns, 2);

    RunJob("Com-File\\Totalcom.088 Rec-File\\Total.088 APPEND", "CSV LEADING CMDinHEADER 1 2",
           QStringLiteral("Totalcom.088"), "|88|,|900|\r\n|1|\r\n");
    const QList<QByteArray> grand = Read(QStringLiteral("Rec-File/Total.088")).trimmed().split(',');
    ASSERT_EQ(grand.size(), 35);
    EXPECT_EQ(grand[2], "|" + QByteArray::number(value) + "|") << "sales value, returns included";
    EXPECT_EQ(grand[11], "|8|") << "transactions, returns included";
    EXPECT_EQ(grand[12], "|" + QByteArray::number(returned) + "|") << "value returned";
    EXPECT_EQ(grand[13], "|2|") << "returns";
}

// A discount takes a tenth off one of the scale's sales, counted apart as a
// product's or a receipt's discount on the grand line; on a receipt of its
// own it counts that receipt, given on a line already sold (--no-receipt) it
// counts nothing at all: the grand line's value and discount move alone.
TEST_F(VxClearing, ADiscountCountsAReceiptOnlyWhenItHasOne)
{
    const struct
    {
        QStringList switches;
        int discountField;  // of the grand line: 4 the receipts', 10 the products'
        int receipts;       // the grand line's receipts, for the six sales
    } cases[] = {
        {{}, 10, 8},
        {{QStringLiteral("--receipt")}, 4, 8},
        {{QStringLiteral("--no-receipt")}, 10, 6},
        {{QStringLiteral("--receipt"), QStringLiteral("--no-receipt")}, 4, 6},
    };
    for (const auto &c : cases) {
        const std::string name = c.switches.join(' ').toStdString();
        KlScalesThatSold();
        EXPECT_EQ(Run(QStringList{QStringLiteral("--book-discounts"), QStringLiteral("1"), dir.path()} + c.switches),
                  "bilancia 1: 1 sconti\nbilancia 2: 1 sconti\n")
            << name;
        qint64 value = 0;
        qint64 discounted = 0;
        for (const QString &sale : Sales()) {
            value += Field(sale, "valore");
            if (Field(sale, "valore") < 0)
                discounted -= Field(sale, "valore");
        }
        EXPECT_GT(discounted, 0) << name;
        RunJob("Com-File\\Totalcom.088 Rec-File\\Total.088 APPEND", "CSV LEADING CMDinHEADER 1 2",
               QStringLiteral("Totalcom.088"), "|88|,|900|\r\n|1|\r\n");
        const QList<QByteArray> grand = Read(QStringLiteral("Rec-File/Total.088")).trimmed().split(',');
        ASSERT_EQ(grand.size(), 35) << name;
        EXPECT_EQ(grand[2], "|" + QByteArray::number(value) + "|") << name << ": sales value, the discounts off";
        EXPECT_EQ(grand[3], "|" + QByteArray::number(c.receipts) + "|") << name << ": receipts";
        EXPECT_EQ(grand[c.discountField], "|" + QByteArray::number(discounted) + "|") << name << ": the discount";
        EXPECT_EQ(grand[14 - c.discountField], "|0|") << name << ": the other discount";
        EXPECT_EQ(grand[11], "|6|") << name << ": transactions, the sales alone";
        // The next case starts from a folder with no sale and no answer.
        for (const char *file : {"simulator.db", "Rec-File/Total.088"})
            QFile::remove(dir.filePath(QLatin1String(file)));
    }
}

// A sale booked again repeats one of the scale's sales whose totals were
// cleared in every field but its value, open again: dearer as asked, or two
// of different products exchange their values and ways of selling, which
// leaves the scale's sums as they were.
TEST_F(VxClearing, ASaleBookedAgainRepeatsAClearedOneButForItsValue)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl"));
    RunJob("Com-File\\Command.001", "CSV LEADING CMDinHEADER 1", QStringLiteral("Command.001"),
           "|01|\r\n" + ProductLine(1, "Pane", 900) + "\r\n" + ProductLine(2, "Latte", 900) + "\r\n");
    ASSERT_EQ(Run({QStringLiteral("--book-sales"), QStringLiteral("6"), dir.path()}),
              "bilancia 1: 6 vendite\nbilancia 2: 6 vendite\n");
    EXPECT_EQ(Run({QStringLiteral("--book-again"), QStringLiteral("1"), dir.path()}),
              "bilancia 1: nessuna vendita azzerata da ripetere\nbilancia 2: nessuna vendita azzerata da ripetere\n");
    RunJob("Com-File\\Totalcom.090", "CSV LEADING CMDinHEADER 1 2", QStringLiteral("Totalcom.090"), kClear90);
    const QStringList cleared = Sales();
    ASSERT_EQ(cleared.size(), 12);

    EXPECT_EQ(Run({QStringLiteral("--book-again"), QStringLiteral("3"), QStringLiteral("--dearer"), QStringLiteral("7"),
                   QStringLiteral("--scale"), QStringLiteral("1"), dir.path()}),
              "bilancia 1: 3 vendite ripetute\n");
    EXPECT_EQ(Run({QStringLiteral("--book-again"), QStringLiteral("6"), QStringLiteral("--swap"),
                   QStringLiteral("--scale"), QStringLiteral("2"), dir.path()}),
              "bilancia 2: 6 vendite ripetute\n");
    const QStringList all = Sales();
    ASSERT_EQ(all.size(), 21);
    // The sale without its id, value, tax and open totals.
    const auto kept = [](const QString &sale) {
        QStringList words = sale.split(QLatin1Char(' ')).mid(2);
        words.removeIf([](const QString &w) {
            return w.startsWith(QLatin1String("valore=")) || w.startsWith(QLatin1String("imposta="))
                || w.startsWith(QLatin1String("totali")) || w.startsWith(QLatin1String("macchina="));
        });
        return words;
    };
    const auto ofScale = [](const QStringList &sales, const char *scale) {
        return sales.filter(QStringLiteral(" bilancia=%1 ").arg(QLatin1String(scale)));
    };
    const QStringList firstCleared = ofScale(cleared, "1").mid(3);
    const QStringList firstAgain = ofScale(all, "1").mid(6);
    ASSERT_EQ(firstAgain.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kept(firstAgain[i]), kept(firstCleared[i])) << firstAgain[i].toStdString();
        EXPECT_EQ(Field(firstAgain[i], "valore"), Field(firstCleared[i], "valore") + 7) << firstAgain[i].toStdString();
        EXPECT_TRUE(firstAgain[i].contains(QLatin1String(" totali=1 "))) << firstAgain[i].toStdString();
        EXPECT_TRUE(firstCleared[i].contains(QLatin1String(" totali=0 "))) << firstCleared[i].toStdString();
    }
    const QStringList secondCleared = ofScale(cleared, "2");
    const QStringList secondAgain = ofScale(all, "2").mid(6);
    ASSERT_EQ(secondAgain.size(), 6);
    qint64 before = 0;
    qint64 after = 0;
    QList<int> moved;
    qint64 prepacked = 0;
    for (int i = 0; i < 6; ++i) {
        before += Field(secondCleared[i], "valore");
        after += Field(secondAgain[i], "valore");
        prepacked += Field(secondAgain[i], "valore") * Field(secondAgain[i], "preconfezionato")
            - Field(secondCleared[i], "valore") * Field(secondCleared[i], "preconfezionato");
        if (Field(secondAgain[i], "valore") != Field(secondCleared[i], "valore"))
            moved.append(i);
        else
            EXPECT_EQ(kept(secondAgain[i]), kept(secondCleared[i])) << secondAgain[i].toStdString();
    }
    EXPECT_EQ(after, before) << "the scale's sums as they were";
    EXPECT_EQ(prepacked, 0) << "its pre-packed sums too";
    // Two sales of different products, when the six hold them.
    ASSERT_TRUE(moved.isEmpty() || moved.size() == 2) << all.join('\n').toStdString();
    if (moved.size() == 2) {
        EXPECT_EQ(Field(secondAgain[moved[0]], "valore"), Field(secondCleared[moved[1]], "valore"));
        EXPECT_EQ(Field(secondAgain[moved[0]], "preconfezionato"), Field(secondCleared[moved[1]], "preconfezionato"));
        EXPECT_NE(Field(secondAgain[moved[0]], "plu"), Field(secondAgain[moved[1]], "plu"));
    }
}

// A return, a void or a discount, each said by its name.
TEST_F(VxClearing, AScaleThatSoldNothingBooksNoReturn)
{
    Write(QStringLiteral("Network.ctl"), NetworkFile("kl_serial.ctl"));
    const struct
    {
        QStringList switches;
        const char *none;
    } cases[] = {
        {{QStringLiteral("--book-returns"), QStringLiteral("2")}, "nessun reso"},
        {{QStringLiteral("--book-returns"), QStringLiteral("2"), QStringLiteral("--uncounted")}, "nessun reso"},
        {{QStringLiteral("--book-voids"), QStringLiteral("1")}, "nessun annullamento"},
        {{QStringLiteral("--book-discounts"), QStringLiteral("1")}, "nessuno sconto"},
        {{QStringLiteral("--book-discounts"), QStringLiteral("1"), QStringLiteral("--receipt")}, "nessuno sconto"},
    };
    for (const auto &c : cases) {
        const std::string none(c.none);
        EXPECT_EQ(Run(c.switches + QStringList{dir.path()}).toStdString(),
                  "bilancia 1: nessuna vendita, " + none + "\nbilancia 2: nessuna vendita, " + none + "\n")
            << c.switches.join(' ').toStdString();
    }
    EXPECT_TRUE(Sales().isEmpty());
}

} // namespace
