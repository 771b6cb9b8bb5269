// The table update: which senders one run reaches, in which order, for all
// departments or one; and its window: the choice, the questions, the boxes.
#include "tests/ulvo95/transmission/senderrows.h"

#include "platform/error.h"
#include "ulvo95/transmission/frmaggiornascale.h"
#include "ulvo95/transmission/tableupdate.h"
#include "ulvo95/widgets/formwait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <tuple>

using namespace ulvo;
using namespace ulvo::transmission;

namespace {

using Jobs = std::vector<QString>;
// The jobs of a KL department.
const QString kClearProducts = QStringLiteral("CANCELLAZIONE PRODOTTI KL");
const QString kAllProducts = QStringLiteral("AGG. TUTTI I PRODOTTI KL");
const QString kClearTotals = QStringLiteral("AZZERA TOTALI KL");

class TableUpdateTest : public test::SenderRowsTest
{
protected:
    static transmission::UpdateChoice choose(std::optional<int> department, std::initializer_list<int> jobs)
    {
        transmission::UpdateChoice choice;
        choice.department = department;
        for (int job : jobs)
            choice.jobs.set(job);
        return choice;
    }
    void run(const transmission::UpdateChoice &choice)
    {
        transmission::Run(ulvo::shared().gDatabase, choice, [this](const QString &text) { titles.push_back(text); });
    }
    std::vector<QString> titles;
};

} // namespace

// Clearing the products comes before the full send, the totals last,
// whatever the order of the boxes.
TEST_F(TableUpdateTest, OneKlDepartmentClearsSendsAndClearsTotalsInTheFixedOrder)
{
    run(choose(5, {transmission::AzzeraTotali, transmission::Prodotti, transmission::AzzeraProdotti}));
    EXPECT_EQ(jobs(), (Jobs{kClearProducts, kAllProducts, kClearTotals})) << seen();
    EXPECT_EQ(titles.front(), QStringLiteral("Azzera Prodotti"));
    EXPECT_NE(std::find(titles.begin(), titles.end(), QStringLiteral("Reparto 5")), titles.end());
    EXPECT_EQ(titles.back(), QStringLiteral("Azzera Totali"));
}

TEST_F(TableUpdateTest, FamilyRulesOfTheRunItself)
{
    // A T422 department takes no label messages and no periods.
    run(choose(7, {transmission::Messaggi, transmission::PeriodiPromozionali}));
    EXPECT_TRUE(jobs().empty()) << seen();

    // A KL department: only the KL calls.
    run(choose(5, {transmission::Messaggi, transmission::PeriodiPromozionali}));
    EXPECT_EQ(jobs(), (Jobs{QStringLiteral("AGG. MESSAGGI ETICHETTE KL"), QStringLiteral("AGG. PERIODO PROMO KL")}))
        << seen();
}

TEST_F(TableUpdateTest, AllDepartmentsClearProductsOfEachFamilyInUseButZt)
{
    unlinkNetworks("5");  // no T422 in use
    run(choose(std::nullopt, {transmission::AzzeraProdotti}));
    // Each family's clearing under its own name, with no blank after it.
    EXPECT_EQ(jobs(), (Jobs{kClearProducts, QStringLiteral("CANCELLAZIONE PRODOTTI SERIE R")})) << seen();
    for (const test::LogRow &row : log())
        EXPECT_EQ(row.error, 0) << row.message.toStdString();
}

TEST_F(TableUpdateTest, AFailedProductClearingIsLoggedAndTold)
{
    driver.write(QStringLiteral("simulator.fault"), "fail");
    run(choose(5, {transmission::AzzeraProdotti}));
    ASSERT_EQ(log().size(), 1u);
    EXPECT_EQ(log()[0].error, 1);
    EXPECT_EQ(log()[0].command, kClearProducts);
    EXPECT_FALSE(notifier.seen.empty());
}

// After a failed driver run the later runs of the same update, for the
// other family and the next table, are logged as what the driver made of
// each: the failure with its reason, a success only where the scales took
// the rows (read back from the simulated scales); the family keeps the name
// its job gives it.
TEST_F(TableUpdateTest, AfterAFailedRunEachLaterRowSaysWhatTheDriverDid)
{
    driver.write(QStringLiteral("simulator.fault"), "fail\n");
    run(choose(std::nullopt, {transmission::Iva, transmission::Sconti}));
    const std::vector<test::LogRow> rows = log();
    const std::vector<test::LogRow> expected = {
        {1, QStringLiteral("AGG. IVA KL"),
         QStringLiteral("Guasto simulato: comunicazione con le bilance non riuscita\r\n")},
        {0, QStringLiteral("AGG. IVA SERIE R"),
         QStringLiteral("Com-File\\CommandVEL.051: aliquote IVA, SERIE R reparto 898, 10 righe\r\n")},
        {0, QStringLiteral("AGG. SCONTI KL"), QStringLiteral("Com-File\\Command.049: sconti, KL reparto 900, 10 righe\r\n")},
        {0, QStringLiteral("AGG. SCONTI SERIE R"),
         QStringLiteral("Com-File\\CommandVEL.049: sconti, SERIE R reparto 898, 9 righe\r\n")},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].error, expected[i].error) << i;
        EXPECT_EQ(rows[i].command, expected[i].command) << i;
        EXPECT_EQ(rows[i].message, expected[i].message) << i;
    }
    // What the simulated scales hold: rows of each family and record.
    QMap<QString, int> held;
    for (const QString &line : driver.dump()) {
        const QStringList words = line.split(u' ');
        if (words.size() >= 3 && (words[0] == QLatin1String("KL") || words[0] == QLatin1String("VELDRA")))
            ++held[words[0] + u' ' + words[2]];
    }
    EXPECT_EQ(held, (QMap<QString, int>{{QStringLiteral("KL 49"), 10},
                                        {QStringLiteral("VELDRA 49"), 9},
                                        {QStringLiteral("VELDRA 51"), 10}}));
}

TEST_F(TableUpdateTest, ADepartmentNoLongerLinkedStopsBeforeSending)
{
    unlinkNetworks("1, 2");  // department 5 gone
    try {
        run(choose(5, {transmission::Prodotti, transmission::Iva}));
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Il reparto 5 non è più collegato a una rete di bilance: la "
                                              "trasmissione non è stata eseguita."));
    }
    EXPECT_TRUE(jobs().empty());
}

TEST_F(TableUpdateTest, NothingTickedSendsNothing)
{
    run(choose(std::nullopt, {}));
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(titles.empty());
}

// ---- The window ---------------------------------------------------------------

namespace {

// Answers the questions in order and keeps every text shown.
class AnsweringNotifier : public ulvotest::RecordingNotifier
{
public:
    Answer question(const QString &text, const QString &title, Answer defaultAnswer) override
    {
        questions.push_back(text);
        defaults.push_back(defaultAnswer);
        seen.push_back({Kind::Question, text, title});
        const Answer answer = answers.empty() ? Answer::Yes : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    std::deque<Answer> answers;
    std::vector<Answer> defaults;
    std::vector<QString> questions;
};

class UpdateWindowTest : public test::SenderRowsTest
{
protected:
    void SetUp() override
    {
        SenderRowsTest::SetUp();
        Notifier::install(&answering);
        window = std::make_unique<frmAggiornaScale>();
    }
    void tick(std::initializer_list<int> boxes)
    {
        for (int box : boxes)
            window->opnTrasm[box]->setChecked(true);
    }
    AnsweringNotifier answering;
    std::unique_ptr<frmAggiornaScale> window;
};

} // namespace

TEST_F(UpdateWindowTest, OpensOnAllDepartmentsWithEveryBoxClear)
{
    EXPECT_EQ(window->cmbReparti->currentIndex(), 0);
    EXPECT_EQ(window->cmbReparti->itemText(0), QStringLiteral("Tutti i reparti"));
    EXPECT_EQ(window->cmbReparti->count(), 6);  // 0, 5, 6, 7, 8 are linked
    for (QCheckBox *box : window->opnTrasm)
        EXPECT_FALSE(box->isChecked());
    window->cmdSelAll[1]->click();
    for (QCheckBox *box : window->opnTrasm)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    window->cmdSelAll[0]->click();
    for (QCheckBox *box : window->opnTrasm)
        EXPECT_FALSE(box->isChecked());
}

// Tab goes over the tick boxes as they are read on screen: down the left
// column, down the right one, then the clearings in the frame below.
TEST_F(UpdateWindowTest, TabFollowsTheBoxesAsTheScreenShowsThem)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<QCheckBox *> byTab;
    window->cmbReparti->setFocus();
    for (int i = 0; i < 40 && byTab.size() < window->opnTrasm.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (auto *box = qobject_cast<QCheckBox *>(QApplication::focusWidget()))
            byTab.push_back(box);
    }
    std::vector<QCheckBox *> onScreen(window->opnTrasm.begin(), window->opnTrasm.end());
    const auto place = [this](const QCheckBox *box) {
        const QPoint at = box->mapTo(window.get(), QPoint(0, 0));
        const bool below = box->parentWidget() != window->opnTrasm[0]->parentWidget();  // the clearings' frame
        return std::tuple(below, below ? at.y() : at.x(), below ? at.x() : at.y());
    };
    std::sort(onScreen.begin(), onScreen.end(),
              [&](const QCheckBox *a, const QCheckBox *b) { return place(a) < place(b); });
    ASSERT_EQ(byTab.size(), onScreen.size());
    for (std::size_t i = 0; i < onScreen.size(); ++i)
        EXPECT_EQ(byTab[i], onScreen[i]) << i << ' ' << byTab[i]->text().toStdString() << " where "
                                         << onScreen[i]->text().toStdString() << " stands";
}

TEST_F(UpdateWindowTest, ChiudiClosesItsFrameToo)
{
    QMdiArea area;
    auto *w = window.release();
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    w->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

// A No to a clearing's question calls off the whole run, the tables and
// products ticked beside it too: the window says that nothing was sent,
// why, and which box to untick to send the rest ("Seleziona tutto" ticks
// the clearings as well).
TEST_F(UpdateWindowTest, NoToAClearingsQuestionCancelsTheWholeRunAndSaysSo)
{
    const QString totals = QStringLiteral("Tutti i totali verranno cancellati, vuoi continuare?");
    const QString products = QStringLiteral("Tutti i prodotti verranno eliminati dalle bilance, vuoi continuare?");
    const QString nothing = QStringLiteral("Non è stato trasmesso né azzerato nulla: alla domanda \"%1\" è stato "
                                           "risposto No, e quella risposta annulla tutto l'invio.");
    const QString untick = QStringLiteral(" Anche le tabelle e i prodotti spuntati non sono stati trasmessi. Per "
                                          "trasmetterli senza azzerare, togliere la spunta da %1 e premere di "
                                          "nuovo \"Esegui...\".");
    const QString both = QStringLiteral("\"Azzera Totali\" e \"Azzera Prodotti\"");
    const struct
    {
        const char *name;
        bool all;                              // "Seleziona tutto", else the boxes below
        std::initializer_list<int> boxes;
        std::deque<Notifier::Answer> answers;
        std::vector<QString> asked;
        QString told;
    } cases[] = {
        // Both clearings ticked: both named, whichever question had the No,
        // so that unticking what the message names sends the rest at once.
        {"everything, No to the totals", true, {}, {Notifier::Answer::No}, {totals},
         nothing.arg(totals) + untick.arg(both)},
        {"everything, Yes then No to the products", true, {}, {Notifier::Answer::Yes, Notifier::Answer::No},
         {totals, products}, nothing.arg(products) + untick.arg(both)},
        {"a table and the products' clearing", false, {transmission::Iva, transmission::AzzeraProdotti},
         {Notifier::Answer::No}, {products}, nothing.arg(products) + untick.arg(QStringLiteral("\"Azzera Prodotti\""))},
        {"the totals' clearing alone", false, {transmission::AzzeraTotali}, {Notifier::Answer::No}, {totals},
         nothing.arg(totals)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->cmdSelAll[0]->click();
        if (c.all)
            window->cmdSelAll[1]->click();
        tick(c.boxes);
        answering.answers = c.answers;
        answering.questions.clear();
        answering.seen.clear();
        window->cmdAdd->click();
        EXPECT_EQ(answering.questions, c.asked);
        EXPECT_TRUE(jobs().empty()) << "nothing sent, no log row";
        ASSERT_FALSE(answering.seen.empty());
        EXPECT_EQ(answering.seen.back().kind, Notifier::Kind::Information);
        EXPECT_EQ(answering.seen.back().text, c.told);
        // The choice stays as it was, for the user to mend and run again.
        EXPECT_EQ(window->opnTrasm[transmission::Iva]->isChecked(),
                  c.all || std::find(c.boxes.begin(), c.boxes.end(), int(transmission::Iva)) != c.boxes.end());
    }
}

// Esegui always says what it did: with nothing ticked, that nothing ran and
// what to do; after a run, what ran and for which departments, and whether
// a send failed, as the log then holds it.
TEST_F(UpdateWindowTest, EseguiSaysWhatItRanAndHowItWent)
{
    const QString inLog = QStringLiteral(" L'esito di ogni invio è nel log delle trasmissioni (Strumenti › Log "
                                       "trasmissioni...).");
    const struct
    {
        const char *name;
        int department;  // the list's row
        std::initializer_list<int> boxes;
        const char *fault;
        bool sends;  // rows added to the log
        Notifier::Kind kind;
        QString told;
    } cases[] = {
        {"nothing ticked", 0, {}, "", false, Notifier::Kind::Information,
         QStringLiteral("Nessuna casella spuntata: nulla è stato trasmesso. Spuntare ciò che si vuole trasmettere e "
                        "premere di nuovo \"Esegui...\".")},
        {"two tables of one department", 1, {transmission::Sconti, transmission::Iva}, "", true,
         Notifier::Kind::Information, QStringLiteral("Trasmissione conclusa (%1): Iva, Sconti.") + inLog},
        {"a send that fails", 0, {transmission::Iva}, "fail\n", true, Notifier::Kind::Warning,
         QStringLiteral("Trasmissione conclusa con errori (Tutti i reparti): Iva. Almeno un invio non è riuscito: "
                        "quale e perché è nel log delle trasmissioni (Strumenti › Log trasmissioni...).")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window->cmdSelAll[0]->click();
        window->cmbReparti->setCurrentIndex(c.department);
        tick(c.boxes);
        if (*c.fault)
            driver.write(QStringLiteral("simulator.fault"), c.fault);
        answering.seen.clear();
        const std::size_t before = log().size();
        window->cmdAdd->click();
        EXPECT_EQ(log().size() > before, c.sends) << seen();
        ASSERT_FALSE(answering.seen.empty());
        EXPECT_EQ(answering.seen.back().kind, c.kind);
        EXPECT_EQ(answering.seen.back().text, QString(c.told).replace(QStringLiteral("%1"), window->cmbReparti->currentText()));
    }
}

TEST_F(UpdateWindowTest, AllDepartmentsWithProductsInformsThenSendsEveryDepartment)
{
    tick({transmission::Prodotti});
    window->cmdAdd->click();
    ASSERT_FALSE(answering.seen.empty());
    EXPECT_EQ(answering.seen.front().text, QStringLiteral("Tutti i prodotti attivi verranno trasmessi"));
    // One full send per department in use, each under the name of the
    // families its networks hold: KL (0 and 5), SERIE R (6, whose ZT
    // network takes no KL record), the T422 departments 7 and 8.
    const Jobs done = jobs();
    EXPECT_EQ(std::count(done.begin(), done.end(), kAllProducts), 2) << seen();
    EXPECT_EQ(std::count(done.begin(), done.end(), QStringLiteral("AGG. TUTTI I PRODOTTI SERIE R")), 1) << seen();
    EXPECT_EQ(std::count(done.begin(), done.end(), QStringLiteral("AGG. PRODOTTI T422")), 2) << seen();
}

// ---- The products of every department, from the main window ------------------

// The full send shows the hourglass with its wait window, over every step
// the window shows, and the arrow once it is over.
TEST_F(UpdateWindowTest, TheFullSendShowsTheHourglassWithItsWaitWindow)
{
    struct Watch : QObject
    {
        QStringList steps;
        QStringList withoutHourglass;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const bool waitShown = event->type() == QEvent::Show && qobject_cast<frmWait *>(watched);
            const auto *step = qobject_cast<QLabel *>(watched);
            const bool stepPainted = event->type() == QEvent::Paint && step
                                     && step->objectName() == QLatin1String("txtTitolo");
            if (waitShown || stepPainted) {
                const QString what = stepPainted ? step->text() : QStringLiteral("(finestra)");
                steps << what;
                if (!QGuiApplication::overrideCursor() || QGuiApplication::overrideCursor()->shape() != Qt::WaitCursor)
                    withoutHourglass << what;
            }
            return false;
        }
    } watch;
    tick({transmission::Prodotti, transmission::Iva});
    qApp->installEventFilter(&watch);
    window->cmdAdd->click();
    qApp->removeEventFilter(&watch);
    ASSERT_FALSE(jobs().empty()) << seen();
    EXPECT_TRUE(watch.steps.contains(QStringLiteral("(finestra)"))) << watch.steps.join(u'\n').toStdString();
    EXPECT_TRUE(watch.steps.contains(QStringLiteral("Reparto 5"))) << watch.steps.join(u'\n').toStdString();
    EXPECT_TRUE(watch.withoutHourglass.isEmpty()) << watch.withoutHourglass.join(u'\n').toStdString();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateWindowTest, ChangedProductsOfEveryDepartmentAfterYes)
{
    answering.answers = {Notifier::Answer::No};
    std::vector<QString> shown;
    EXPECT_FALSE(transmission::SendChangedProducts(ulvo::shared().gDatabase, [&](const QString &t) { shown.push_back(t); }));
    EXPECT_EQ(answering.questions,
              std::vector<QString>{QStringLiteral("Tutti i prodotti attivi verranno trasmessi, vuoi continuare?")});
    // Enter would have sent; after No the user is told that nothing went.
    EXPECT_EQ(answering.defaults, std::vector<Notifier::Answer>{Notifier::Answer::Yes});
    ASSERT_EQ(answering.seen.size(), 2u);
    EXPECT_EQ(answering.seen.back().text, QStringLiteral("Nessun prodotto è stato trasmesso."));
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(shown.empty());

    EXPECT_TRUE(transmission::SendChangedProducts(ulvo::shared().gDatabase, [&](const QString &t) { shown.push_back(t); }));
    // One changed-product send per department in use, each named in the
    // wait window and under the families it reaches: KL (0 and 5), SERIE R
    // (6), then the T422 departments 7 and 8.
    EXPECT_EQ(jobs(), (Jobs{QStringLiteral("AGG. PRODOTTI KL"), QStringLiteral("AGG. PRODOTTI KL"),
                            QStringLiteral("AGG. PRODOTTI SERIE R"), QStringLiteral("AGG. PRODOTTI T422"),
                            QStringLiteral("AGG. PRODOTTI T422")}))
        << seen();
    for (const char *title : {"Reparto 0", "Reparto 5", "Reparto 6", "Reparto 7", "Reparto 8"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), QString::fromLatin1(title)), shown.end()) << title;
    // The second question answered Yes, and no message after it.
    EXPECT_EQ(answering.seen.size(), 3u);
}

TEST_F(UpdateWindowTest, ChangedProductsWithNoDepartmentInUseAskStillAndSendNothing)
{
    unlinkNetworks("1, 2, 3, 4, 5");
    EXPECT_TRUE(transmission::SendChangedProducts(ulvo::shared().gDatabase, [](const QString &) {}));
    EXPECT_EQ(answering.questions.size(), 1u);
    EXPECT_TRUE(jobs().empty());
}
