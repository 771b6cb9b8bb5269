// Trasmetti of the store table editors through the stand-in driver: what a
// user applies in the window reaches the scales of the families in use, one
// log row per family; with no KL or VELDRA department in use nothing is sent
// and nothing logged.
#include "tests/ulvo95/transmission/senderrows.h"
#include "ulvo95/tables/tableeditors.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace ulvo;
using namespace ulvo::tables;

namespace {

struct SendCase
{
    const char *name;
    std::function<ArchiveForm *(Database &)> open;
    const char *typed;       // value of code 3, as the user types it
    const char *klFile;
    const char *veldraFile;  // nullptr: KL only
    const char *line;        // the line of code 3 in the KL file ...
    const char *veldraLine;  // ... and in the VELDRA file
    std::vector<QString> jobs;
};

void PrintTo(const SendCase &c, std::ostream *os)
{
    *os << c.name;
}

template <class Form>
ArchiveForm *make(Database &db)
{
    return new Form(db, reports::ReportContext{});
}

const SendCase kCases[] = {
    {"Iva", make<frmIva>, "22,5", "Command.051", "CommandVEL.051", "|3|,|2250|,|900|", "|3|,|2250|,|898|",
     {QStringLiteral("AGG. IVA KL"), QStringLiteral("AGG. IVA SERIE R")}},
    {"Sconto", make<frmSconto>, "12", "Command.049", "CommandVEL.049", "|3|,|1200|", "|3|,|1200|",
     {QStringLiteral("AGG. SCONTI KL"), QStringLiteral("AGG. SCONTI SERIE R")}},
    // Tares travel in tenths of a gram.
    {"Tara", make<frmTara>, "1.500", "Command.055", "CommandVEL.055", "|3|,|15000|", "|3|,|15000|",
     {QStringLiteral("AGG. TARA KL"), QStringLiteral("AGG. TARA SERIE R")}},
    {"PesoFisso", make<frmPesoFisso>, "1000", "Command.054", nullptr, "|3|,|1000|", nullptr,
     {QStringLiteral("AGG. PESO FISSO KL")}},
};

class TableSendTest : public test::SenderRowsTest, public ::testing::WithParamInterface<SendCase>
{
protected:
    std::unique_ptr<ArchiveForm> applied()
    {
        std::unique_ptr<ArchiveForm> w(GetParam().open(shared().gDatabase));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setNotifier(&notifier);
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        type(w->txtFields[0], QStringLiteral("3"));
        type(w->txtFields[1], QString::fromUtf8(GetParam().typed));
        QTest::mouseClick(w->cmdUpdate, Qt::LeftButton);
        return w;
    }
    static void type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
};

TEST_P(TableSendTest, TheAppliedRowReachesEveryFamilyInUse)
{
    const SendCase &c = GetParam();
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    auto w = applied();
    ASSERT_TRUE(notifier.seen.empty()) << seen();
    // Unsaved input never travels.
    type(w->txtFields[1], QStringLiteral("7"));
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_EQ(jobs(), c.jobs);
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.command.toStdString() << ": " << row.message.toStdString();
    const QByteArray line = QByteArray(c.line) + "\r\n";
    EXPECT_TRUE(command(QLatin1String(c.klFile)).contains(line)) << command(QLatin1String(c.klFile)).toStdString();
    if (c.veldraFile) {
        EXPECT_TRUE(command(QLatin1String(c.veldraFile)).contains(QByteArray(c.veldraLine) + "\r\n"));
    }
    EXPECT_TRUE(notifier.seen.empty()) << seen();
}

TEST_P(TableSendTest, NothingWithoutAKlOrVeldraDepartmentInUse)
{
    unlinkNetworks("1, 2, 4");
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    auto w = applied();
    QTest::mouseClick(w->cmbSend, Qt::LeftButton);
    EXPECT_TRUE(jobs().empty());
    EXPECT_FALSE(QFile::exists(driver.path(QStringLiteral("Com-File/") + QLatin1String(GetParam().klFile))));
}

INSTANTIATE_TEST_SUITE_P(Editors, TableSendTest, ::testing::ValuesIn(kCases),
                         [](const auto &p) { return std::string(p.param.name); });

// Fixed weights go to KL scales only: with KL out of use, nothing, even
// with VELDRA scales in use.
class FixedWeightSendTest : public test::SenderRowsTest
{
};

TEST_F(FixedWeightSendTest, NeedsAKlDepartment)
{
    unlinkNetworks("1, 2");
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    frmPesoFisso w(shared().gDatabase, reports::ReportContext{});
    w.setNotifier(&notifier);
    QTest::mouseClick(w.cmbSend, Qt::LeftButton);
    EXPECT_TRUE(jobs().empty());
}

// Groups, advertising messages and operators as the simulated scales hold
// them after each editor's Trasmetti, read back with the simulator's dump.
class GroupMessageOperatorSendTest : public TableSendTest
{
protected:
    QStringList dump() const
    {
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), {QStringLiteral("--dump"), driver.root()});
        relay.waitForFinished(-1);
        return QString::fromUtf8(relay.readAllStandardOutput()).split(QLatin1Char('\n'));
    }
    template <class Form>
    std::unique_ptr<Form> open()
    {
        auto w = std::make_unique<Form>(shared().gDatabase, reports::ReportContext{});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setNotifier(&notifier);
        QTest::mouseClick(w->cmdAdd, Qt::LeftButton);
        return w;
    }
    void apply(ArchiveForm &w)
    {
        QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
        ASSERT_TRUE(notifier.seen.empty()) << seen();
        QTest::mouseClick(w.cmbSend, Qt::LeftButton);
    }
    // How many scales hold the record line, and how many KL and VELDRA
    // scales the simulator knows.
    static int holding(const QStringList &lines, const QString &record)
    {
        return int(lines.filter(QRegularExpression(QStringLiteral("^bilancia \\d+ ") +
                                                   QRegularExpression::escape(record) + QLatin1Char('$')))
                       .size());
    }
    static int klAndVeldraScales(const QStringList &lines)
    {
        return int(lines.filter(QRegularExpression(QStringLiteral("^bilancia \\d+ (KL|VELDRA) host "))).size());
    }
};

TEST_F(GroupMessageOperatorSendTest, AppliedRowsReachTheKlAndVeldraScales)
{
    transmission::BuildNetwork(ulvo::shared().gDatabase);
    auto group = open<frmGruppoMerc>();
    type(group->txtFields[0], QStringLiteral("7"));
    type(group->txtFields[1], QStringLiteral("Verdure"));
    type(group->txtFields[2], QStringLiteral("12,50"));
    apply(*group);
    auto message = open<frmMesPubblicita>();
    type(message->txtFields[0], QStringLiteral("3"));
    QTest::keyClicks(message->txtText, QStringLiteral("Pane fresco ogni mattina"));
    apply(*message);
    auto operatore = open<frmOperatore>();
    type(operatore->txtFields[1], QStringLiteral("Lucia"));
    type(operatore->txtPin(), QStringLiteral("0042"));
    operatore->opnFlag[1]->click();
    apply(*operatore);

    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. GRUPPI MERCEOLOGICI KL"),
                                            QStringLiteral("AGG. GRUPPI MERCEOLOGICI SERIE R"),
                                            QStringLiteral("AGG. MESSAGGI PUBBLICITARI KL"),
                                            QStringLiteral("AGG. MESSAGGI PUBBLICITARI SERIE R"),
                                            QStringLiteral("AGG. OPERATORI KL"), QStringLiteral("AGG. OPERATORI SERIE R")}));
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.command.toStdString() << ": " << row.message.toStdString();
    // Each KL and VELDRA scale (two and four of them) holds the rows: the
    // amount in the simulator's own display, the operator in training
    // (first flag) and connected (second flag), the PIN as typed.
    const QStringList lines = dump();
    const std::string all = lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(klAndVeldraScales(lines), 6) << all;
    EXPECT_EQ(holding(lines, QStringLiteral("37 |7|,|Verdure|,|12,5|")), 6) << all;
    EXPECT_EQ(holding(lines, QStringLiteral("40 |3|,|Pane fresco ogni mattina|")), 6) << all;
    EXPECT_EQ(holding(lines, QStringLiteral("32 |1|,|Lucia|,|1|,|1|,|0|,|0042|")), 6) << all;
    EXPECT_TRUE(notifier.seen.empty()) << seen();
}

} // namespace
