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
#include "ulvo95/widgets/formwait.h"

#include "reportfixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <map>
#include <optional>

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

    test::ReportDb m_db;
    QTemporaryDir m_out;
    QString m_pdf;
    QPrinter m_printer;
    ReportContext m_context;
    ReportControl m_control;
    QStringList m_messages;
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
    m_context.askAbovePages = pages - 1;
    m_context.confirm = &confirmManyPages;
    m_control.setContext(m_context);
    // A report of a different title, so that a new file is told from the old one.
    test::writeFile(m_db.folder(), "Vendite.rpt", Definition("Vendite del mese"));
    EXPECT_EQ(m_control.Action(1), GetParam().printed);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'\n').toStdString();
    const QString question = QStringLiteral("Il report \"Vendite del mese\" è di %1 pagine.%2Continuare comunque?")
                                 .arg(pages)
                                 .arg(person ? QStringLiteral("\n") : QStringLiteral(" / "));
    EXPECT_EQ(asked(), QStringList{person ? question : QStringLiteral("Attenzione: ") + question});
    if (GetParam().printed) {
        EXPECT_TRUE(test::pdfText(m_pdf).contains("Vendite del mese"));
        EXPECT_EQ(test::pdfPages(m_pdf).size(), pages);
    } else {
        EXPECT_EQ(outputFolder(), before) << "nothing written";
    }

    // Within the limit nothing is asked.
    m_context.askAbovePages = pages;
    m_control.setContext(m_context);
    EXPECT_TRUE(m_control.Action(1));
    EXPECT_EQ(asked().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ManyPages,
                         ::testing::Values(QuestionCase{"Yes", Notifier::Answer::Yes, true},
                                           QuestionCase{"No", Notifier::Answer::No, false},
                                           QuestionCase{"batch", std::nullopt, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The preview asks too, before its window opens.
TEST_F(LongReportTest, APreviewOfManyPagesAsksBeforeItsWindowOpens)
{
    bool opened = false;
    ReportControl::setPreviewWindow([&opened](QWidget *, const QString &, const auto &) -> QWidget * {
        opened = true;
        return nullptr;
    });
    QStringList questions;
    m_context.askAbovePages = 1;
    m_context.confirm = [&questions](const QString &question) {
        questions << question;
        return false;
    };
    m_control.setContext(m_context);
    m_control.Destination(ReportControl::Preview);
    EXPECT_FALSE(m_control.Action(1));
    ReportControl::setPreviewWindow(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.front().contains(QRegularExpression(" è di \\d+ pagine\\.")))
        << questions.front().toStdString();
    EXPECT_TRUE(m_messages.isEmpty());
}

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
    test::writeFile(m_db.folder(), "Milione.rpt",
                    "[report]\nsource = WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000)\n"
                    "  SELECT i AS Numero, -i AS Rovescio FROM n\norder = Rovescio\ntitle = Un milione\n"
                    "[column]\nfield = Numero\ncaption = Numero\nformat = integer\n");
    m_control.ReportFileName(m_db.folder() + "\\Milione.rpt");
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

} // namespace
} // namespace ulvo::reports
