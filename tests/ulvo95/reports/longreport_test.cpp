// A report of many pages: laid out and painted a page at a time, every group
// and total line still adds up the rows it closes; a report of more pages
// than anyone prints asks first, naming them, and No prints nothing; a batch
// run, which cannot answer, prints it and logs the question; the wait window
// shows the pages as they are painted, and its Annulla stops the print with
// nothing written.
#include "scambo/app/batchnotifier.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/reports/reportcontrol.h"
#include "ulvo95/reportwindows/reportwait.h"
#include "ulvo95/reportwindows/reportpreview.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/messageboxnotifier.h"

#include "reportfixture.h"
#include "tests/support/filesizelimit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include <sys/fsuid.h>
#include <unistd.h>

namespace ulvo::reports {
namespace {

constexpr int kDepartments = 3;
constexpr int kProducts = 700;
const char *const kNames[kDepartments] = {"Macelleria", "Salumeria", "Gastronomia"};

// The sale of a product, in quarters of a euro so that every sum is exact.
double Amount(int department, int product)
{
    return double((department * 1000 + product) * 37 % 997) / 4.0;
}

int Pieces(int product)
{
    return product * 13 % 50;
}

QString Euro(double value)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(value, 'f', 2);
}

QByteArray Definition(const QByteArray &title)
{
    return "[report]\nsource = SELECT * FROM Vendite\norder = Prodotto\ntitle = " + title +
           "\nfooter = Pagina {PageNumber}\n"
           "[group]\nfield = Rep\nheader = Reparto [Rep] [DesRep]\nfooter = Totale [DesRep]\n"
           "sum = Importo Pezzi\n"
           "[total]\ncaption = Totale generale\nsum = Importo Pezzi\n"
           "[column]\nfield = Prodotto\ncaption = Prodotto\nformat = integer\n"
           "[column]\nfield = Descrizione\ncaption = Descrizione\n"
           "[column]\nfield = Importo\ncaption = Importo\nformat = money\n"
           "[column]\nfield = Pezzi\ncaption = Pezzi\nformat = integer\n";
}

// 2,100 rows of three departments over some thirty pages, with group and
// total lines, printed into a PDF file.
class LongReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db.run(QStringLiteral("CREATE TABLE Vendite (Rep INTEGER, DesRep TEXT, Prodotto INTEGER, Descrizione TEXT, "
                                "Importo REAL, Pezzi INTEGER)"));
        for (int d = 1; d <= kDepartments; ++d)
            m_db.run(QStringLiteral("WITH RECURSIVE n(p) AS (SELECT 1 UNION ALL SELECT p + 1 FROM n WHERE p < %1) "
                                    "INSERT INTO Vendite SELECT %2, '%3', p, 'Articolo %2-' || p, "
                                    "((%2 * 1000 + p) * 37 % 997) / 4.0, p * 13 % 50 FROM n")
                         .arg(kProducts)
                         .arg(d)
                         .arg(QLatin1String(kNames[d - 1])));
        test::writeFile(m_db.folder(), "Vendite.rpt", Definition("Vendite per reparto"));
        m_pdf = QDir(m_out.path()).filePath("out.pdf");
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(m_pdf);
        m_context = {m_db.db(), m_db.folder(), m_db.appPath(), 1, &m_printer};
        m_control.setContext(m_context);
        m_control.setErrorHandler([this](const QString &text) { m_messages << text; });
        m_control.Destination(ReportControl::Printer);
        m_control.ReportFileName(m_db.folder() + "\\Vendite.rpt");
    }

    void TearDown() override { ReportControl::setWaitWindow(nullptr); }

    // The report file name, of definition, is the one printed.
    void useReport(const char *name, const QByteArray &definition)
    {
        test::writeFile(m_db.folder(), name, definition);
        m_control.ReportFileName(m_db.folder() + u'\\' + QLatin1String(name));
    }

    // Every report asks, its question noted in questions and answered No.
    void answerNo(QStringList &questions)
    {
        m_context.askAbovePages = 1;
        m_context.confirm = [&questions](const QString &question) {
            questions << question;
            return false;
        };
        m_control.setContext(m_context);
    }

    // What the output folder holds: file name -> bytes.
    std::map<QString, QByteArray> outputFolder() const
    {
        std::map<QString, QByteArray> files;
        for (const QString &name : QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(QDir(m_out.path()).filePath(name));
            f.open(QIODevice::ReadOnly);
            files[name] = f.readAll();
        }
        return files;
    }

    // The program's window, shown with the keyboard: a question is asked
    // over it and the preview opens from it.
    QWidget &programWindow()
    {
        m_program = std::make_unique<QWidget>();
        m_program->resize(640, 480);
        m_program->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_program.get()));
        m_control.setPreviewParent(m_program.get());
        return *m_program;
    }

    test::ReportDb m_db;
    QTemporaryDir m_out;
    QString m_pdf;
    QPrinter m_printer;
    ReportContext m_context;
    ReportControl m_control;
    QStringList m_messages;
    std::unique_ptr<QWidget> m_program;
};

TEST_F(LongReportTest, PagesLaidOutOneAtATimeAddUpTheRowsTheyClose)
{
    ASSERT_TRUE(m_control.Action(1)) << m_messages.join(u'\n').toStdString();
    const QStringList pages = test::pdfPages(m_pdf);
    ASSERT_GE(pages.size(), 25);
    test::expectEveryPageHeaded(pages, QStringLiteral("Vendite per reparto"),
                                QRegularExpression("Prodotto\\s+Descrizione\\s+Importo\\s+Pezzi"));
    const QString text = pages.join(u'\f');
    double grandAmount = 0;
    int grandPieces = 0;
    qsizetype from = 0;
    for (int d = 1; d <= kDepartments; ++d) {
        double amount = 0;
        int pieces = 0;
        for (int p = 1; p <= kProducts; ++p) {
            amount += Amount(d, p);
            pieces += Pieces(p);
        }
        grandAmount += amount;
        grandPieces += pieces;
        const QString name = QLatin1String(kNames[d - 1]);
        const qsizetype header = text.indexOf(QStringLiteral("Reparto %1 %2").arg(d).arg(name), from);
        const QRegularExpression footer(QStringLiteral("Totale %1\\s+%2\\s+%3\\n")
                                            .arg(name, QRegularExpression::escape(Euro(amount)))
                                            .arg(pieces));
        const QRegularExpressionMatch total = footer.match(text, from);
        ASSERT_GE(header, from) << name.toStdString();
        ASSERT_TRUE(total.hasMatch()) << name.toStdString() << " " << Euro(amount).toStdString();
        // Every product of the department once, between its heading and its total.
        const QString rows = text.mid(header, total.capturedStart() - header);
        const QRegularExpression line(QStringLiteral("Articolo %1-(\\d+)\\s+([\\d.,]+)\\s+(\\d+)\\n").arg(d));
        int seen = 0;
        for (const QRegularExpressionMatch &m : line.globalMatch(rows)) {
            const int product = m.captured(1).toInt();
            EXPECT_EQ(m.captured(2), Euro(Amount(d, product))) << product;
            EXPECT_EQ(m.captured(3).toInt(), Pieces(product)) << product;
            ++seen;
        }
        EXPECT_EQ(seen, kProducts) << name.toStdString();
        from = total.capturedEnd();
    }
    EXPECT_TRUE(text.mid(from).contains(QRegularExpression(
        QStringLiteral("Totale generale\\s+%1\\s+%2\\n").arg(QRegularExpression::escape(Euro(grandAmount))).arg(grandPieces))))
        << Euro(grandAmount).toStdString();
}

// A question answered by a script: what it was asked, and the answer given.
class ScriptedAnswer : public Notifier
{
public:
    explicit ScriptedAnswer(std::optional<Answer> answer) : m_answer(answer) { Notifier::install(this); }
    ~ScriptedAnswer() override { Notifier::install(nullptr); }

    void message(Kind, const QString &text, const QString &) override { messages << text; }
    Answer question(const QString &text, const QString &, Answer defaultAnswer) override
    {
        questions << text;
        return m_answer.value_or(defaultAnswer);
    }

    QStringList questions;
    QStringList messages;

private:
    std::optional<Answer> m_answer;
};

struct QuestionCase
{
    const char *name;
    std::optional<Notifier::Answer> answer;   // none: a batch run, with Scambo's notifier
    bool printed;
};

// Scambo's notifier of a batch run, installed while it lives.
class BatchRun : public scambo::BatchNotifier
{
public:
    explicit BatchRun(const QString &logFolder) : BatchNotifier(QStringLiteral("STAMPA"))
    {
        setLogFolder(logFolder);
        install(this);
    }
    ~BatchRun() override { install(nullptr); }
};

// The questions a batch run wrote to its log, as the log writes them.
QStringList LoggedQuestions(const QString &folder)
{
    QFile log(QDir(folder).filePath(QLatin1String(scambo::kLogFile)));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList questions;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n')) {
        const qsizetype at = line.indexOf(QLatin1String(" STAMPA domanda: "));
        if (at >= 0)
            questions << line.mid(at + 17);
    }
    return questions;
}

void PrintTo(const QuestionCase &c, std::ostream *os) { *os << c.name; }

class ManyPages : public LongReportTest, public ::testing::WithParamInterface<QuestionCase>
{
};

// The number of pages a question names, "N" or "circa N"; 0 when none does.
int PagesAsked(const QStringList &questions)
{
    static const QRegularExpression about(QStringLiteral(" è di (?:circa )?([\\d.]+) pagine\\."));
    const QRegularExpressionMatch m = about.match(questions.value(0));
    return m.hasMatch() ? m.captured(1).remove(u'.').toInt() : 0;
}

TEST_P(ManyPages, AskNamingThePagesAndNoPrintsNothing)
{
    // The pages the report takes, as printed without a question.
    ASSERT_TRUE(m_control.Action(1));
    const int pages = int(test::pdfPages(m_pdf).size());
    const std::map<QString, QByteArray> before = outputFolder();

    // A person answers the window's question; a batch run takes its default
    // answer and writes the question to its log.
    QTemporaryDir logFolder;
    std::optional<ScriptedAnswer> person;
    std::optional<BatchRun> batch;
    if (GetParam().answer)
        person.emplace(GetParam().answer);
    else
        batch.emplace(logFolder.path());
    const auto asked = [&] { return person ? person->questions : LoggedQuestions(logFolder.path()); };
    m_context.askAbovePages = pages / 2;
    m_context.confirm = &confirmManyPages;
    m_control.setContext(m_context);
    // A report of a different title, so that a new file is told from the old one.
    test::writeFile(m_db.folder(), "Vendite.rpt", Definition("Vendite del mese"));
    EXPECT_EQ(m_control.Action(1), GetParam().printed);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    // Asked before the pages are laid out: every row is one line, so they
    // are counted, not estimated, and said without "circa".
    const int estimate = PagesAsked(asked());
    EXPECT_EQ(estimate, pages) << asked().join(u'\n').toStdString();
    const QString question = QStringLiteral("Il report \"Vendite del mese\" è di %1 pagine.%2Continuare comunque?")
                                 .arg(estimate)
                                 .arg(person ? QStringLiteral("\n") : QStringLiteral(" / "));
    EXPECT_EQ(asked(), QStringList{person ? question : QStringLiteral("Attenzione: ") + question});
    if (GetParam().printed) {
        EXPECT_TRUE(test::pdfText(m_pdf).contains("Vendite del mese"));
        EXPECT_EQ(test::pdfPages(m_pdf).size(), pages);
    } else {
        EXPECT_EQ(outputFolder(), before) << "nothing written";
    }

    // Within the limit nothing is asked.
    m_context.askAbovePages = estimate;
    m_control.setContext(m_context);
    EXPECT_TRUE(m_control.Action(1));
    EXPECT_EQ(asked().size(), 1);
}

// Enter does not start hundreds of pages (below); a batch run, with no one to
// answer, prints what it was asked to and logs the question.
INSTANTIATE_TEST_SUITE_P(Answers, ManyPages,
                         ::testing::Values(QuestionCase{"Yes", Notifier::Answer::Yes, true},
                                           QuestionCase{"No", Notifier::Answer::No, false},
                                           QuestionCase{"batch", std::nullopt, true}),
                         [](const auto &param) { return std::string(param.param.name); });

// The preview asks too, before its window opens.
TEST_F(LongReportTest, APreviewOfManyPagesAsksBeforeItsWindowOpens)
{
    bool opened = false;
    ReportControl::setPreviewWindow([&opened](QWidget *, const QString &, const auto &) -> QWidget * {
        opened = true;
        return nullptr;
    });
    QStringList questions;
    answerNo(questions);
    m_control.Destination(ReportControl::Preview);
    EXPECT_FALSE(m_control.Action(1));
    ReportControl::setPreviewWindow(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(QRegularExpression(" è di \\d+ pagine\\.")))
        << questions.front().toStdString();
    EXPECT_TRUE(m_messages.isEmpty());
}

struct CircaCase
{
    const char *name;
    int rows;        // of a text that goes on over more lines
    bool distinct;   // every text a different one, in its words
    bool estimated;  // the pages are estimated, so said "circa"
};

void PrintTo(const CircaCase &c, std::ostream *os) { *os << c.name; }

class TheQuestion : public LongReportTest, public ::testing::WithParamInterface<CircaCase>
{
};

// "circa" where the pages are estimated only: the question about a report
// whose texts go on over more lines counts its pages where it measures every
// text (a few thousand at most, however many rows show them), and says them
// as counted, the number the print then has; where the texts are more it
// measures rows drawn by lot and says "circa". (A report of one line a row
// is counted: ManyPages.)
TEST_P(TheQuestion, SaysCircaOnlyOfPagesItEstimated)
{
    const CircaCase &c = GetParam();
    m_db.run(QStringLiteral("CREATE TABLE Note (N INTEGER, Testo TEXT)"));
    // Words of letters that differ from text to text where they are to be distinct.
    m_db.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "INSERT INTO Note SELECT i, 'Nota ' || substr('abcdefghijklmnopqrstuvwxyz', 1 + i % 26, 1) "
                            "|| substr('abcdefghijklmnopqrstuvwxyz', 1 + (i / 26) % 26, 1) "
                            "|| substr('abcdefghijklmnopqrstuvwxyz', 1 + (i / 676) % 26, 1) "
                            "|| ' su una bilancia che ha scritto un messaggio lungo di parole e parole per andare "
                            "a capo' FROM n")
                     .arg(c.rows));
    if (!c.distinct)
        m_db.run(QStringLiteral("UPDATE Note SET Testo = 'Nota ' || (N % 40) || ' su una bilancia che ha scritto "
                                "un messaggio lungo di parole e parole per andare a capo'"));
    useReport("Note.rpt", "[report]\nsource = SELECT * FROM Note\norder = N\ntitle = Note\n"
                          "[column]\nfield = N\ncaption = N\nformat = integer\n"
                          "[column]\nfield = Testo\ncaption = Testo\nwidth = 25\nwrap = yes\n");
    QStringList questions;
    answerNo(questions);
    EXPECT_FALSE(m_control.Action(1));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.front().contains(QStringLiteral(" è di circa ")), c.estimated) << questions.front().toStdString();
    const int asked = PagesAsked(questions);
    ASSERT_GT(asked, 1) << questions.front().toStdString();
    if (!c.estimated) {
        // Counted: the pages the print has.
        m_context.askAbovePages = kAskAbovePages * 1000;
        m_control.setContext(m_context);
        ASSERT_TRUE(m_control.Action(1));
        EXPECT_EQ(int(test::pdfPages(m_pdf).size()), asked);
    }
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Wrapped, TheQuestion,
                         ::testing::Values(CircaCase{"FewTextsManyRows", 3000, false, false},
                                           CircaCase{"SomeHundredTexts", 400, true, false},
                                           CircaCase{"ThousandsOfTexts", 6000, true, true}),
                         [](const auto &param) { return std::string(param.param.name); });

// Annulla while the pages are painted: the print ends, the file the name
// held stays as it was, and no part of the new one is left beside it.
TEST_F(LongReportTest, AnnullaInTheWaitWindowStopsThePrintAndWritesNothing)
{
    useWaitWindow();
    {
        QFile earlier(m_pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report printed before");
    }
    const std::map<QString, QByteArray> before = outputFolder();
    QStringList steps;
    QTimer annulla;
    annulla.setInterval(0);
    QObject::connect(&annulla, &QTimer::timeout, [&] {
        frmWait *wait = FormWait::current();
        if (!wait || !wait->isVisible())
            return;
        if (steps.isEmpty() || steps.back() != wait->txtTitolo->text())
            steps << wait->txtTitolo->text();
        if (wait->txtTitolo->text().contains(QRegularExpression("pagina 3 di \\d+"))) {
            wait->cmdAnnulla->click();
            annulla.stop();
        }
    });
    annulla.start();
    EXPECT_FALSE(m_control.Action(1));
    EXPECT_FALSE(annulla.isActive()) << "the wait window never showed the third page";
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(outputFolder(), before);
    EXPECT_EQ(FormWait::current(), nullptr) << "the wait window stays up";
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_TRUE(steps.back().startsWith("Vendite per reparto\nStampa: pagina 3 di ")) << steps.back().toStdString();

    // The next print runs whole.
    EXPECT_TRUE(m_control.Action(1));
    EXPECT_TRUE(test::pdfText(m_pdf).contains("Totale generale"));
}

// A query that sorts a million rows gives its first row only after a while:
// the wait window is up while the database works, and its Annulla stops the
// query there, before a row is read.
TEST_F(LongReportTest, AnnullaWhileTheDatabaseWorksStopsTheQuery)
{
    useWaitWindow();
    useReport("Milione.rpt",
              "[report]\nsource = WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)\n"
              "  SELECT i AS Numero, -i AS Rovescio FROM n\norder = Rovescio\ntitle = Un milione\n"
              "[column]\nfield = Numero\ncaption = Numero\nformat = integer\n");
    QString seen;
    QTimer annulla;
    annulla.setInterval(0);
    QObject::connect(&annulla, &QTimer::timeout, [&] {
        frmWait *wait = FormWait::current();
        if (!wait || !wait->isVisible() || wait->txtTitolo->text().isEmpty())
            return;
        seen = wait->txtTitolo->text();
        wait->cmdAnnulla->click();
        annulla.stop();
    });
    annulla.start();
    EXPECT_FALSE(m_control.Action(1));
    EXPECT_EQ(seen.toStdString(), "Un milione\nLettura dei dati: 0 righe");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_EQ(FormWait::current(), nullptr);
}

// The wait window's steps as a print tells them, and the answer to its question.
class StepsSeen
{
public:
    explicit StepsSeen(bool answer) : m_answer(answer)
    {
        ReportControl::setWaitWindow([this](const QString &caption) {
            captions << caption;
            return std::make_unique<Recorder>(steps);
        });
    }

    std::function<bool(const QString &)> confirm()
    {
        return [this](const QString &) {
            stepsBeforeQuestion = steps.size();
            return m_answer;
        };
    }

    // The steps laying out the rows (measuring them, counting the pages),
    // before the question and after it.
    QStringList layingOut(bool beforeQuestion) const
    {
        const QStringList part = beforeQuestion ? steps.mid(0, stepsBeforeQuestion) : steps.mid(stepsBeforeQuestion);
        return part.filter(QStringLiteral("Impaginazione"));
    }

    QStringList steps;
    QStringList captions;
    qsizetype stepsBeforeQuestion = -1;

private:
    struct Recorder : ReportWait
    {
        explicit Recorder(QStringList &steps) : steps(steps) {}
        bool step(const QString &text) override
        {
            steps << text;
            return true;
        }
        QStringList &steps;
    };
    bool m_answer;
};

// The question comes as soon as the rows are read: reading them found what
// the layout and the page count need, and no row is read again to lay the
// pages out, before the question or after it.
TEST_F(LongReportTest, TheQuestionComesAsTheRowsAreReadAndNoRowIsReadAgainToLayThemOut)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Sì" : "No");
        StepsSeen seen(yes);
        m_context.askAbovePages = 1;
        m_context.confirm = seen.confirm();
        m_control.setContext(m_context);
        EXPECT_EQ(m_control.Action(1), yes);
        ASSERT_GT(seen.stepsBeforeQuestion, 0) << "asked before the rows were read";
        // The line ends on the 2,100 rows read, not the round hundreds before them.
        EXPECT_TRUE(seen.steps.at(seen.stepsBeforeQuestion - 1).contains("Lettura dei dati: 2.100 righe"))
            << seen.steps.join(u'|').toStdString();
        EXPECT_EQ(seen.layingOut(true), QStringList()) << "laid out before the question";
        if (!yes) {
            EXPECT_FALSE(QFile::exists(m_pdf));
            continue;
        }
        EXPECT_EQ(seen.layingOut(false), QStringList()) << "laid out after the question";
        EXPECT_EQ(seen.captions, QStringList{QStringLiteral("Stampa - Vendite per reparto")});
        EXPECT_TRUE(test::pdfText(m_pdf).contains("Totale generale"));
    }
}

// Enter on the question of many pages answers No: nothing is printed.
TEST_F(LongReportTest, EnterOnTheQuestionOfManyPagesAnswersNo)
{
    MessageBoxNotifier boxes;
    Notifier::install(&boxes);
    m_context.askAbovePages = 1;
    m_context.confirm = &confirmManyPages;
    m_control.setContext(m_context);
    bool defaultNo = false;
    QTimer enter;
    enter.setInterval(0);
    QObject::connect(&enter, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        enter.stop();
        defaultNo = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    enter.start();
    EXPECT_FALSE(m_control.Action(1));
    Notifier::install(nullptr);
    EXPECT_FALSE(enter.isActive()) << "no question";
    EXPECT_TRUE(defaultNo);
    EXPECT_FALSE(QFile::exists(m_pdf));
}

// After Sì the preview has the keyboard, as without the question: Ctrl+P
// opens its print dialog, Esc closes it, without a click.
TEST_F(LongReportTest, AfterYesThePreviewHasTheKeyboard)
{
    usePreviewWindow();
    MessageBoxNotifier boxes(&programWindow());
    Notifier::install(&boxes);
    m_context.askAbovePages = 1;
    m_context.confirm = &confirmManyPages;
    m_control.setContext(m_context);
    m_control.Destination(ReportControl::Preview);
    // Sì on the question; on the print dialog, Annulla.
    bool dialog = false;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
        if (auto *print = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            dialog = true;
            print->reject();
        }
    });
    answer.start();
    // The keys go where the window system sends them: to the window that has the keyboard.
    const auto opened = [&]() -> QPointer<QWidget> {
        if (!m_control.Action(1))
            return nullptr;
        QPointer<QWidget> preview = m_control.lastPreview();
        if (preview && !QTest::qWaitForWindowActive(preview))
            ADD_FAILURE() << "the preview has not the keyboard";
        return preview;
    };

    QPointer<QWidget> preview = opened();
    ASSERT_NE(preview, nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(dialog) << "Ctrl+P opened no print dialog";
    preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    preview = opened();
    ASSERT_NE(preview, nullptr);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!preview || !preview->isVisible()) << "Esc left the preview open";
    answer.stop();
    Notifier::install(nullptr);
    ReportControl::setPreviewWindow(nullptr);
}

// Every print to a file, from the preview (its print dialog leaves the file
// on the preview's printer) or not, is put in place only when whole: stopped
// from the wait window at any page it leaves what the name held, with or
// without an earlier file, and nothing beside it.
struct StopCase
{
    const char *name;
    bool fromPreview;
    int page;
    bool earlier;
};

void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

class StoppedPrint : public LongReportTest, public ::testing::WithParamInterface<StopCase>
{
};

TEST_P(StoppedPrint, LeavesWhatTheNameHeld)
{
    const StopCase &c = GetParam();
    usePreviewWindow();
    useWaitWindow();
    if (c.earlier) {
        QFile earlier(m_pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report printed before");
    }
    const std::map<QString, QByteArray> before = outputFolder();
    QPointer<QPrintPreviewDialog> preview;
    QPrintPreviewWidget *pages = nullptr;
    if (c.fromPreview) {
        m_control.Destination(ReportControl::Preview);
        ASSERT_TRUE(m_control.Action(1));
        preview = qobject_cast<QPrintPreviewDialog *>(m_control.lastPreview());
        ASSERT_NE(preview, nullptr);
        pages = preview->findChild<QPrintPreviewWidget *>();
        ASSERT_NE(pages, nullptr);
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(m_pdf);
    }
    const auto print = [&] {
        if (pages)
            pages->print();
        else
            m_control.Action(1);
    };

    // Annulla as the window shows the page.
    const QRegularExpression page(QStringLiteral("Stampa: pagina %1 di").arg(c.page));
    QString caption;
    QTimer annulla;
    annulla.setInterval(0);
    QObject::connect(&annulla, &QTimer::timeout, [&] {
        frmWait *wait = FormWait::current();
        if (!wait || !wait->isVisible() || !wait->txtTitolo->text().contains(page))
            return;
        caption = wait->windowTitle();
        QTest::mouseClick(wait->cmdAnnulla, Qt::LeftButton);
        annulla.stop();
    });
    annulla.start();
    print();
    EXPECT_FALSE(annulla.isActive()) << "the wait window never showed the page";
    annulla.stop();
    EXPECT_EQ(caption, QStringLiteral("Stampa - Vendite per reparto"));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_EQ(outputFolder(), before);
    EXPECT_EQ(FormWait::current(), nullptr) << "the wait window stays up";
    if (c.fromPreview) {
        EXPECT_TRUE(preview && preview->isVisible()) << "a stopped print closed its preview";
    }

    // Printed to its end, the file is the whole report.
    print();
    const QStringList printed = test::pdfPages(m_pdf);
    EXPECT_GE(printed.size(), 25);
    EXPECT_TRUE(printed.join(u'\f').contains("Totale generale"));
    if (preview)
        preview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ReportControl::setPreviewWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StoppedPrint,
    ::testing::Values(StopCase{"PreviewPage2OverAFile", true, 2, true}, StopCase{"PreviewPage2", true, 2, false},
                      StopCase{"PreviewPage17OverAFile", true, 17, true}, StopCase{"PreviewPage29", true, 29, false},
                      StopCase{"PrintPage9OverAFile", false, 9, true}, StopCase{"PrintPage21", false, 21, false}),
    [](const auto &param) { return std::string(param.param.name); });

// A print from the preview's own print (Ctrl+P, its print dialog answered)
// stopped from the wait window at a page leaves the preview open and the
// keyboard with it: printing again needs no new run of the report and no
// new question of its pages, and prints it whole; a print done closes the
// preview, as its print dialog does.
TEST_F(LongReportTest, AStoppedPrintLeavesThePreviewOpenToPrintAgain)
{
    usePreviewWindow();
    useWaitWindow();
    programWindow();
    int questions = 0;
    m_context.askAbovePages = 1;
    m_context.confirm = [&questions](const QString &) {
        ++questions;
        return true;
    };
    m_control.setContext(m_context);
    m_control.Destination(ReportControl::Preview);
    ASSERT_TRUE(m_control.Action(1));
    QPointer<QPrintPreviewDialog> preview = qobject_cast<QPrintPreviewDialog *>(m_control.lastPreview());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    preview->printer()->setOutputFormat(QPrinter::PdfFormat);
    preview->printer()->setOutputFileName(m_pdf);

    // The print dialog answered as it opens; Esc (Annulla) as the wait window shows page 5, once.
    int dialogs = 0;
    bool stop = true;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *print = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
            ++dialogs;
            print->accept();
            return;
        }
        frmWait *wait = FormWait::current();
        if (stop && wait && wait->isVisible() && wait->txtTitolo->text().contains(QStringLiteral("Stampa: pagina 5 di"))) {
            stop = false;
            QTest::keyClick(wait, Qt::Key_Escape);
        }
    });
    answer.start();
    const auto print = [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview)) << "the preview has not the keyboard";
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    print();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(stop) << "the wait window never showed page 5";
    ASSERT_TRUE(preview && preview->isVisible()) << "the stopped print closed its preview";
    EXPECT_FALSE(QFile::exists(m_pdf));
    EXPECT_EQ(FormWait::current(), nullptr);

    print();
    answer.stop();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(questions, 1) << "asked again";
    const QStringList printed = test::pdfPages(m_pdf);
    EXPECT_GE(printed.size(), 25);
    EXPECT_TRUE(printed.join(u'\f').contains("Totale generale"));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    EXPECT_TRUE(!preview || !preview->isVisible()) << "a print done left its preview open";
    ReportControl::setPreviewWindow(nullptr);
}

// A PDF file that cannot be written is refused before a page is painted,
// saying in Italian which file and why; nothing is written.
struct UnwritableCase
{
    const char *name;
    const char *file;                                    // under the output folder
    std::function<void(const QString &out)> setup;
    const char *message;                                 // %1 the output folder
    bool asUser = false;                                 // printed with a user's rights, not root's
};

void PrintTo(const UnwritableCase &c, std::ostream *os) { *os << c.name; }

class UnwritableFile : public LongReportTest, public ::testing::WithParamInterface<UnwritableCase>
{
};

TEST_P(UnwritableFile, IsRefusedNamingTheFileAndWhy)
{
    const UnwritableCase &c = GetParam();
    c.setup(m_out.path());
    const std::map<QString, QByteArray> before = outputFolder();
    m_printer.setOutputFileName(QDir(m_out.path()).filePath(QLatin1String(c.file)));
    // The rights of a user, who reads the report but may not write there:
    // root writes anywhere.
    const bool drop = c.asUser && ::geteuid() == 0;
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    if (drop) {
        for (const QString &folder : {m_db.folder(), m_out.path()})
            QFile::setPermissions(folder, open);
        ::setfsgid(65534);
        ::setfsuid(65534);
    }
    const bool printed = m_control.Action(1);
    if (drop) {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages, QStringList{QString::fromUtf8(c.message).arg(m_out.path())});
    EXPECT_EQ(outputFolder(), before);
    QFile::setPermissions(m_out.path() + "/chiusa", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwritableFile,
    ::testing::Values(
        UnwritableCase{"AFolder", "stampa.pdf", [](const QString &out) { QDir(out).mkdir("stampa.pdf"); },
                       "Stampa non riuscita: %1/stampa.pdf è una cartella, non un file"},
        UnwritableCase{"NoFolder", "manca/stampa.pdf", [](const QString &) {},
                       "Stampa non riuscita: la cartella %1/manca, dove scrivere il file %1/manca/stampa.pdf, non esiste"},
        UnwritableCase{"NoPermission", "chiusa/stampa.pdf",
                       [](const QString &out) {
                           QDir(out).mkdir("chiusa");
                           QFile::setPermissions(out + "/chiusa", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                                      | QFile::ExeOther);
                       },
                       "Stampa non riuscita: non si ha il permesso di scrivere nella cartella %1/chiusa il file "
                       "%1/chiusa/stampa.pdf",
                       true}),
    [](const auto &param) { return std::string(param.param.name); });

// A PDF file the disk cannot take whole (full, or a file size the system
// caps) is refused naming the file and the system's reason, in the brackets
// of the message; the name keeps what it held.
TEST_F(LongReportTest, AFileTheDiskCannotTakeIsRefusedWithTheSystemsReason)
{
    {
        QFile earlier(m_pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the report printed before");
    }
    const std::map<QString, QByteArray> before = outputFolder();
    bool printed = true;
    {
        const ::test::FileSizeLimit full(4096);
        ASSERT_TRUE(full.set());
        printed = m_control.Action(1);
    }
    EXPECT_FALSE(printed);
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Stampa non riuscita: il file %1 non può essere scritto (%2)")
                                          .arg(m_pdf, QString::fromLocal8Bit(std::strerror(EFBIG)))});
    EXPECT_EQ(outputFolder(), before);
}

} // namespace
} // namespace ulvo::reports
