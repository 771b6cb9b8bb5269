// Trasmetti of the text editors through the stand-in driver: every stored
// text of the window's kind, and nothing typed but not saved, to the KL and
// VELDRA departments that take Non-Preset traceability, byte for byte.
#include "tests/ulvo95/transmission/senderrows.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/traceability/frmcarcassamsg.h"
#include "ulvo95/traceability/frmcarcassaonline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

using namespace ulvo;
using namespace ulvo::traceability;

namespace {

struct TransmitCase
{
    CarcassTextKind kind;
    const char *kl;      // the command file of the last KL department
    const char *veldra;
};

void PrintTo(const TransmitCase &c, std::ostream *os)
{
    *os << carcassKind(c.kind).windowName;
}

class TransmitTest : public test::SenderRowsTest, public ::testing::WithParamInterface<TransmitCase>
{
protected:
    void SetUp() override
    {
        SenderRowsTest::SetUp();
        // 0 and 5 KL, 6 VELDRA, 7 T422 take the texts; the ZT department 8 does not.
        run(QStringLiteral("UPDATE Reparto SET fCarcassa = 1 WHERE CodReparto IN (0, 5, 6, 7)"));
        run(QStringLiteral("INSERT INTO CarcassaMsg (TipoCarcassa, CodMsgCarcassa, DesMsgCarcassa) VALUES "
                           "(1, 1, 'ITALIA'), (1, 2, 'FRANCIA'), (8, 3, 'CHIANINA'), (9, 1, 'MASCHIO')"));
        transmission::BuildNetwork(ulvo::shared().gDatabase);
    }
};

TEST_P(TransmitTest, TrasmettiSendsTheStoredTextsOfTheKind)
{
    frmCarcassaMsg w(carcassKind(GetParam().kind), db(), reports::ReportContext{});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setNotifier(&notifier);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::keyClicks(w.txtDescrizione, QStringLiteral("NON SALVATO"));
    QTest::mouseClick(w.cmbSend, Qt::LeftButton);

    const QString kl = QStringLiteral("AGG. MESSAGGI CARCASSA KL");
    EXPECT_EQ(jobs(), (std::vector<QString>{kl, kl, QStringLiteral("AGG. MESSAGGI CARCASSA SERIE R")}));
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
    EXPECT_EQ(command(QStringLiteral("Command.045")), test::ExpectedFile(QLatin1String(GetParam().kl)));
    EXPECT_EQ(command(QStringLiteral("CommandVEL.045")), test::ExpectedFile(QLatin1String(GetParam().veldra)));
    EXPECT_TRUE(notifier.seen.empty());
    // The input stays as typed.
    EXPECT_EQ(w.txtDescrizione->toPlainText(), QStringLiteral("NON SALVATO"));
}

// The KL scales take origins, cutting and slaughter references; VELDRA every kind.
INSTANTIATE_TEST_SUITE_P(Kinds, TransmitTest,
                         ::testing::Values(TransmitCase{CarcassTextKind::Origin, "origin_kl.txt", "origin_veldra.txt"},
                                           TransmitCase{CarcassTextKind::Breed, "breed_kl.txt", "breed_veldra.txt"}));

// Trasmetti of the Preset carcasses: a carcass saved in the window, with a
// font, an entry of its line's list and both limits, reaches the VELDRA
// department 6 and the T422 department 7; the KL department 5 gets nothing.
class PresetTransmitTest : public test::SenderRowsTest
{
protected:
    void SetUp() override
    {
        SenderRowsTest::SetUp();
        run(QStringLiteral("UPDATE Reparto SET fCarcassaOnLine = 1 WHERE CodReparto IN (5, 6, 7)"));
        run(QStringLiteral("INSERT INTO CarcassaOnLineTab (NumRiga, CodTesto, DesTesto) VALUES (1, 1, ' ITALIA')"));
        run(QStringLiteral("INSERT INTO CarcassaOnLine (Id, LineaTesto1) VALUES (999999, 'NATO IN')"));
        transmission::BuildNetwork(ulvo::shared().gDatabase);
    }
};

TEST_F(PresetTransmitTest, TrasmettiSendsTheSavedCarcass)
{
    frmCarcassaOnLine w(db(), reports::ReportContext{});
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.setNotifier(&notifier);
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::keyClicks(w.txtFields[1], QStringLiteral("IT002"));
    QTest::mouseClick(w.UpDwFont[0][0], Qt::LeftButton);
    QTest::mouseClick(w.UpDwFont[0][0], Qt::LeftButton);
    w.cmbListaDinamica[0]->setCurrentIndex(1);
    emit w.cmbListaDinamica[0]->activated(1);
    w.chkPeso->click();
    QTest::keyClicks(w.txtPeso, QStringLiteral("1,5"));
    w.chkPeriodo->click();
    QTest::keyClicks(w.txtData, QStringLiteral("1/2/2026"));
    QTest::mouseClick(w.cmdUpdate, Qt::LeftButton);
    // A second carcass typed but not saved stays home.
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    QTest::keyClicks(w.txtFields[1], QStringLiteral("NON SALVATA"));
    QTest::mouseClick(w.cmbSend, Qt::LeftButton);
    EXPECT_TRUE(notifier.seen.empty());

    EXPECT_EQ(jobs(), (std::vector<QString>{QStringLiteral("AGG. CARCASSA PRESET SERIE R"),
                                            QStringLiteral("AGG. CARCASSA PRESET T422")}));
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
    const QByteArray line = "|01|,|IT002|,|\x1b<F2>NATO IN ITALIA|,||,||,||,||,||,||,||,||,||,";
    EXPECT_EQ(command(QStringLiteral("CommandT422.056")), "|T56|,|7|\r\n" + line + "\r\n");
    const QByteArray veldra = command(QStringLiteral("CommandVEL.056"));
    EXPECT_TRUE(veldra.startsWith("|56|,|6|\r\n" + line + "|1500|,|26|,|02|,|01|,|0|\r\n|02|,||,"))
        << veldra.left(200).constData();
}

} // namespace
