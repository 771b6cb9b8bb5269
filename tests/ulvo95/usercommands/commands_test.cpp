// User-defined commands: adding, editing and deleting them, and running
// their lines with a log.
#include "tests/ulvo95/shell/messagescript.h"
#include "tests/ulvo95/shell/modal.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "rq740ol/rq740environment.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/usercommands/frmcommand.h"
#include "ulvo95/usercommands/frmcommandadd.h"
#include "ulvo95/usercommands/frmcommanddt.h"
#include "ulvo95/usercommands/runcommand.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::usercommands;
using ulvotest::MessageScript;

namespace {

// Exercises user-defined commands from their stored rows up to the windows that run and edit them.
// The fixture inserts rows into CommandHD and CommandDT; the tests then call RunCommand directly,
// click through the command list inside an MDI area, or work in the line editor. Results are read
// back from three places: the log text, the files that touch leaves in a scratch directory, and
// the rows in the database. The lines start real programs from /bin and /usr/bin. A scripted
// answer or a modal callback has to be in place before the click that opens the dialog it serves.
const QString kStamp = QStringLiteral("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d");

class CommandsTest : public ::testing::Test
{
protected:
    // The shared database is opened first because the helpers and the windows reach it through
    // shared(). The environment gets its directories before it is published there, and main takes
    // ownership of area as its central widget.
    CommandsTest()
    {
        inst.openShared();
        auto environment = std::make_shared<rq740ol::Rq740Environment>();
        environment->SetEnvironment(inst.driverDir(), inst.installDir());
        shared().gEnvironment = environment;
        main.setCentralWidget(area);
        main.show();
    }
    // shared() outlives the fixture, so the environment set by the constructor is dropped here
    // instead of leaking into the next test.
    ~CommandsTest() override { shared().gEnvironment.reset(); }

    void command(const QString &code, const QString &description, const QList<std::pair<int, QString>> &lines = {})
    {
        QSqlQuery q = shared().gDatabase.prepareSql(
            QStringLiteral("INSERT INTO CommandHD (CodCommand, DesCommand) VALUES (?, ?)"));
        q.addBindValue(code);
        q.addBindValue(description);
        Database::exec(q, QStringLiteral("test"));
        for (const auto &[number, line] : lines) {
            QSqlQuery l = shared().gDatabase.prepareSql(
                QStringLiteral("INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES (?, ?, ?)"));
            l.addBindValue(code);
            l.addBindValue(number);
            l.addBindValue(line);
            Database::exec(l, QStringLiteral("test"));
        }
    }
    // Flattens each result row to one string with the fields joined by a bar, e.g. "ED|1|/bin/a",
    // so that whole tables compare as string lists. The queries passed in need an ORDER BY, or the
    // comparison would depend on row order.
    static QStringList rows(const QString &sql)
    {
        QSqlQuery q = shared().gDatabase.execSql(sql);
        QStringList out;
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields.append(q.value(i).toString());
            out.append(fields.join(u'|'));
        }
        return out;
    }
    static QStringList headers() { return rows(QStringLiteral("SELECT CodCommand, DesCommand FROM CommandHD ORDER BY 1")); }
    static QStringList lines()
    {
        return rows(QStringLiteral("SELECT CodCommand, CodRiga, DesRiga FROM CommandDT ORDER BY 1, 2"));
    }
    // Only builds the path; nothing is created, so the existence of the file later proves that a
    // command line ran.
    QString file(const char *name) const { return QDir(scratch.path()).filePath(QString::fromLatin1(name)); }
    // The path goes in unquoted, so the name must not contain a space; the test that needs one
    // writes its own quoted line.
    QString touch(const char *name) const { return QStringLiteral("/usr/bin/touch ") + file(name); }

    // Both the window and its MDI frame delete themselves on close, which is what lets closed()
    // recognise a closed window. A second call points frame at the newer window, so closed()
    // speaks only of the one opened last.
    frmCommand *openList()
    {
        auto *window = new frmCommand(area);
        window->setAttribute(Qt::WA_DeleteOnClose);
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        return window;
    }
    // The text must match one entry exactly, in the form "CODE - Description". The assertion
    // leaves only this helper, so after a failure the calling test still goes on.
    static void select(frmCommand *window, const QString &listText)
    {
        const QList<QListWidgetItem *> found = window->lstData->findItems(listText, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << listText.toStdString();
        window->lstData->setCurrentItem(found.first());
    }
    // WA_DeleteOnClose deletes through a deferred event, and no event loop runs between a click
    // and the check. Delivering those events here destroys a closed frame and clears the QPointer.
    // Once this returns true, the frmCommand pointer held by the test is dangling and openList()
    // must be called again.
    bool closed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame.isNull();
    }

    ulvotest::TestInstallation inst;
    QTemporaryDir scratch;
    QMainWindow main;
    QMdiArea *area = new QMdiArea;
    QPointer<QMdiSubWindow> frame;
};

// The log of a run, with every date and time replaced by "T".
QString withoutStamps(QString log)
{
    // The log arrives by value, so the caller's text keeps its stamps. Only the shape of a stamp
    // is matched, which makes the fixed wording around it comparable on any day.
    return log.replace(QRegularExpression(kStamp), QStringLiteral("T"));
}

TEST_F(CommandsTest, SecondLineFailingGivesTheLogOfTheRun)
{
    // The second program does not exist, so it cannot start at all. That gives the bare error text
    // with its trailing blank, without the bracketed status that a started program would leave.
    command(QStringLiteral("DUE"), QStringLiteral("Due righe"),
            {{1, QStringLiteral("/bin/true")}, {2, QStringLiteral("/non/esiste/programma")}});
    QString log;
    int failures = 0;
    // The first callback receives the log piece by piece and the second is called for a failed
    // line, so failures can be counted apart from the overall result.
    const bool ok = usercommands::RunCommand(shared().gDatabase, QStringLiteral("DUE"), {[&](const QString &text) { log += text; }, [&] { ++failures; }});

    EXPECT_FALSE(ok);
    EXPECT_EQ(failures, 1);
    // The stamp has to be checked before withoutStamps() removes it. The dots in this pattern
    // match any character; the exact wording is settled by the comparison that follows.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^>Inizio execuzione... ") + kStamp).match(log).hasMatch());
    EXPECT_EQ(withoutStamps(log), QStringLiteral(">Inizio execuzione... T\r\n"
                                                 "\r\n"
                                                 "> cmd 1: esecuzione .... completata\r\n"
                                                 "> cmd 2: esecuzione .... si è verificato un errore \r\n"
                                                 "\r\n"
                                                 "> Fine execuzione... T\r\n"));
}

// A program that ends with a status other than 0 did not do its work: the
// line is a failure, logged with the status, and the run says so.
TEST_F(CommandsTest, ALineWhoseProgramEndsBadlyIsAFailureWithItsStatus)
{
    // Covers the ways a started program can end: status 0, status 1, a chosen status 7, and a
    // shell that kills itself with signal 9. The quotes keep the text after -c together as one
    // argument. The last line leaves a file, to show that it was reached.
    command(QStringLiteral("STATI"), QStringLiteral("Stati di uscita"),
            {{1, QStringLiteral("/bin/true")},
             {2, QStringLiteral("/bin/false")},
             {3, QStringLiteral("/bin/sh -c \"exit 7\"")},
             {4, QStringLiteral("/bin/sh -c \"kill -9 $$\"")},
             {5, touch("dopo")}});
    QString log;
    int failures = 0;
    const bool ok = usercommands::RunCommand(shared().gDatabase, QStringLiteral("STATI"), {[&](const QString &text) { log += text; }, [&] { ++failures; }});

    EXPECT_FALSE(ok);
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(withoutStamps(log).split(QStringLiteral("\r\n")).mid(2, 5),
              (QStringList{QStringLiteral("> cmd 1: esecuzione .... completata"),
                           QStringLiteral("> cmd 2: esecuzione .... si è verificato un errore (stato di uscita 1)"),
                           QStringLiteral("> cmd 3: esecuzione .... si è verificato un errore (stato di uscita 7)"),
                           QStringLiteral("> cmd 4: esecuzione .... si è verificato un errore (terminato da un segnale)"),
                           QStringLiteral("> cmd 5: esecuzione .... completata")}));
    EXPECT_TRUE(QFileInfo::exists(file("dopo"))) << "the run goes on after a failed line";
}

TEST_F(CommandsTest, LinesRunInNumberOrderWithoutAShell)
{
    command(QStringLiteral("ORD"), QStringLiteral("Ordine"),
            {{10, touch("dieci")},
             {2, QStringLiteral("/usr/bin/touch \"%1\"").arg(file("con spazio"))},
             {1, QStringLiteral("/bin/echo no > %1").arg(file("redirezione"))}});
    QString log;
    // The failure callback is left empty here, which is enough for a run whose lines all succeed.
    EXPECT_TRUE(usercommands::RunCommand(shared().gDatabase, QStringLiteral("ORD"), {[&](const QString &text) { log += text; }, {}}));
    const QStringList order = withoutStamps(log).split(QStringLiteral("\r\n"));
    EXPECT_EQ(order.mid(2, 3), (QStringList{QStringLiteral("> cmd 1: esecuzione .... completata"),
                                            QStringLiteral("> cmd 2: esecuzione .... completata"),
                                            QStringLiteral("> cmd 10: esecuzione .... completata")}));
    EXPECT_TRUE(QFileInfo::exists(file("dieci")));
    EXPECT_TRUE(QFileInfo::exists(file("con spazio")));
    EXPECT_FALSE(QFileInfo::exists(file("redirezione")));
}

TEST_F(CommandsTest, RunFromTheListKeepsTheWindowOnlyAfterAnError)
{
    command(QStringLiteral("BUONO"), QStringLiteral("Buono"), {{1, QStringLiteral("/bin/true")}});
    command(QStringLiteral("GUASTO"), QStringLiteral("Guasto"), {{1, QStringLiteral("programma-senza-percorso")}});
    command(QStringLiteral("VUOTO"), QStringLiteral("Vuoto"));

    frmCommand *window = openList();
    select(window, QStringLiteral("GUASTO - Guasto"));
    window->cmdRun->click();
    // An assertion rather than an expectation, because the lines below dereference frame and
    // window, which would be gone had the window closed.
    ASSERT_FALSE(closed());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(window->cmdClose->isEnabled());
    // toPlainText() returns line breaks as a single \n, so the \r\n pairs of the raw log do not
    // show up here.
    EXPECT_EQ(withoutStamps(window->txtLog->toPlainText()),
              QStringLiteral(">Inizio execuzione... T\n\n> cmd 1: esecuzione .... si è verificato un errore \n\n"
                             "> Fine execuzione... T\n"));

    // A command without lines logs its start and end and counts as done.
    select(window, QStringLiteral("VUOTO - Vuoto"));
    // Runs in the window left open by the failed command, which shows that the earlier error does
    // not keep it open after a run without failures.
    window->cmdRun->click();
    EXPECT_TRUE(closed());

    window = openList();
    select(window, QStringLiteral("BUONO - Buono"));
    window->cmdRun->click();
    EXPECT_TRUE(closed());

    // Nothing selected: the window comes back and says why nothing ran.
    window = openList();
    // The script must exist before the click, since it collects the message that the click raises.
    ulvotest::MessageScript messages;
    window->cmdRun->click();
    EXPECT_FALSE(closed());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Selezionare nell'elenco il comando da eseguire")});
}

TEST_F(CommandsTest, MenuRunsTheFirstCommandWithTheDescription)
{
    // Two commands share a description, and B is stored before A. Only a's file may appear, so the
    // choice follows the code and not the order of insertion.
    command(QStringLiteral("B"), QStringLiteral("Copia"), {{1, touch("b")}});
    command(QStringLiteral("A"), QStringLiteral("Copia"), {{1, touch("a")}});
    command(QStringLiteral("C"), QStringLiteral("Rotto"), {{1, QStringLiteral("/non/esiste")}});

    frmCommand::RunMenuCommand(area, QStringLiteral("Copia"));
    EXPECT_TRUE(QFileInfo::exists(file("a")));
    EXPECT_FALSE(QFileInfo::exists(file("b")));
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // A description that no command has runs nothing and leaves no window behind.
    frmCommand::RunMenuCommand(area, QStringLiteral("Nessuno"));
    EXPECT_TRUE(area->subWindowList().isEmpty());

    // A failed line shows the window with the log, without the editing buttons.
    frmCommand::RunMenuCommand(area, QStringLiteral("Rotto"));
    // Must stop the test on failure, because first() on an empty list is invalid.
    ASSERT_EQ(area->subWindowList().size(), 1);
    auto *shown = qobject_cast<frmCommand *>(area->subWindowList().first()->widget());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->cmdRun->isVisible());
    EXPECT_FALSE(shown->cmdAdd->isVisible());
    EXPECT_TRUE(shown->cmdClose->isVisible());
    EXPECT_TRUE(shown->txtLog->toPlainText().contains(QStringLiteral("si è verificato un errore")));
}

TEST_F(CommandsTest, AddStoresTheCodeUpperCaseAndRefusesACodeTwice)
{
    frmCommand *window = openList();
    // The callback is registered before the click, because the click opens the dialog and returns
    // only after it has been closed. It fills in the dialog and presses Ok from inside that call.
    const auto addCommand = [window](const QString &code, const QString &description) {
        ulvotest::whenModal([code, description](QWidget *w) {
            auto *dialog = qobject_cast<frmCommandAdd *>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->txtCodice->setText(code);
            dialog->txtDescrizione->setText(description);
            dialog->cmdOk->click();
        });
        window->cmdAdd->click();
    };
    addCommand(QStringLiteral("copia"), QStringLiteral("Copia dati"));
    EXPECT_EQ(headers(), QStringList{QStringLiteral("COPIA|Copia dati")});
    EXPECT_EQ(window->lstData->count(), 1);
    EXPECT_EQ(window->lstData->item(0)->text(), QStringLiteral("COPIA - Copia dati"));

    MessageScript messages;
    // Typed as "Copia", it becomes "COPIA" like the first one and collides with it: one message,
    // and the stored description stays "Copia dati".
    addCommand(QStringLiteral("Copia"), QStringLiteral("Altro"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Errore inserimento")});
    EXPECT_EQ(headers(), QStringList{QStringLiteral("COPIA|Copia dati")});
}

TEST_F(CommandsTest, DeleteTakesTheLinesAfterTheQuestion)
{
    command(QStringLiteral("X"), QStringLiteral("Uno"), {{1, QStringLiteral("/bin/true")}});
    command(QStringLiteral("Y"), QStringLiteral("Due"), {{1, QStringLiteral("/bin/true")}});
    frmCommand *window = openList();
    select(window, QStringLiteral("X - Uno"));
    {
        // Lives in its own block so that the refusing script is gone before the next one is
        // created.
        MessageScript no({QMessageBox::No});
        window->cmdDelete->click();
        EXPECT_EQ(no.texts, QStringList{QStringLiteral("Il comando verrà eliminato, vuoi continuare?")});
    }
    EXPECT_EQ(headers().size(), 2);

    // A script built without answers lets the question through, so this second click deletes X
    // together with its line, while Y keeps its own.
    MessageScript yes;
    window->cmdDelete->click();
    EXPECT_EQ(headers(), QStringList{QStringLiteral("Y|Due")});
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Y|1|/bin/true")});
    EXPECT_EQ(window->lstData->count(), 1);
}

// "A" described "B - C" and "A - B" described "C" both read "A - B - C":
// each entry acts on its own command.
TEST_F(CommandsTest, CommandsListedWithTheSameTextAreToldApartByTheirCode)
{
    command(QStringLiteral("A"), QStringLiteral("B - C"), {{1, touch("a")}});
    command(QStringLiteral("A - B"), QStringLiteral("C"), {{1, touch("ab")}});
    frmCommand *window = openList();
    ASSERT_EQ(window->lstData->count(), 2);
    EXPECT_EQ(window->lstData->item(0)->text(), window->lstData->item(1)->text());

    // The two texts are equal, so the entry has to be picked by row. Row 1 is the command with
    // code "A - B", as the editor's boxes confirm below.
    window->lstData->setCurrentRow(1);
    QString editedCode;
    QString editedDescription;
    ulvotest::whenModal([&](QWidget *w) {
        if (auto *editor = qobject_cast<frmCommandDt *>(w)) {
            editedCode = editor->txtCodice->text();
            editedDescription = editor->txtDescrizione->text();
            // Rejecting closes the editor without saving, which lets the click on cmdProperty
            // return with the command unchanged.
            editor->reject();
        }
    });
    window->cmdProperty->click();
    EXPECT_EQ(editedCode, QStringLiteral("A - B"));
    EXPECT_EQ(editedDescription, QStringLiteral("C"));

    // The row chosen before the editor opened is still current, so this runs "A - B" and leaves
    // only the file "ab".
    window->cmdRun->click();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(QFileInfo::exists(file("ab")));
    EXPECT_FALSE(QFileInfo::exists(file("a")));

    window = openList();
    window->lstData->setCurrentRow(1);
    MessageScript yes;
    window->cmdDelete->click();
    EXPECT_EQ(headers(), QStringList{QStringLiteral("A|B - C")});
}

// Adds a stored command with two lines and an open editor on it. The base constructor has already
// opened the database, and the editor is destroyed before the base members it relies on.
class CommandEditorTest : public CommandsTest
{
protected:
    // The rows go in before the editor is built, because the editor loads its lines from the
    // database. It is opened with show() and not as a modal dialog, so the tests can act on it
    // directly.
    CommandEditorTest()
    {
        command(QStringLiteral("ED"), QStringLiteral("Vecchia"), {{1, QStringLiteral("/bin/a")}, {2, QStringLiteral("/bin/b")}});
        editor = std::make_unique<frmCommandDt>(QStringLiteral("ED"), QStringLiteral("Vecchia"));
        editor->show();
        model = qobject_cast<QStandardItemModel *>(editor->grdGrid->model());
    }
    // Lines come first and the header last, e.g. "ED|1|/bin/a", "ED|2|/bin/b", "ED|Vecchia", so
    // one comparison covers both tables.
    QStringList stored() const { return lines() + headers(); }

    std::unique_ptr<frmCommandDt> editor;
    QStandardItemModel *model = nullptr;
};

TEST_F(CommandEditorTest, ApplicaReplacesTheLinesAndTheDescription)
{
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 3);  // two lines and the empty row for a new one
    EXPECT_EQ(editor->txtCodice->text(), QStringLiteral("ED"));
    EXPECT_FALSE(editor->cmdUpdate->isEnabled());

    // Column 0 holds the line number and column 1 its text. Filling the empty third row makes the
    // grid append a fresh one, hence 4 rows afterwards.
    model->setData(model->index(0, 1), QStringLiteral("/bin/uno"));
    model->setData(model->index(2, 0), 5);
    model->setData(model->index(2, 1), QStringLiteral("/bin/cinque"));
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(editor->cmdUpdate->isEnabled());
    EXPECT_TRUE(editor->cmdAnnulla->isEnabled());
    editor->grdGrid->selectRow(1);
    QTest::keyClick(editor->grdGrid, Qt::Key_Delete);
    editor->txtDescrizione->setText(QStringLiteral("Nuova"));
    editor->cmdUpdate->click();

    EXPECT_EQ(stored(), (QStringList{QStringLiteral("ED|1|/bin/uno"), QStringLiteral("ED|5|/bin/cinque"),
                                     QStringLiteral("ED|Nuova")}));
    EXPECT_FALSE(editor->cmdUpdate->isEnabled());
    EXPECT_FALSE(editor->cmdAnnulla->isEnabled());
}

TEST_F(CommandEditorTest, UnconfirmedCellAndNoChangesNothing)
{
    editor->txtDescrizione->setText(QStringLiteral("Nuova"));
    // setText() does not emit textEdited, so the signal is sent by hand to make the change count
    // as typed.
    emit editor->txtDescrizione->textEdited(QStringLiteral("Nuova"));
    editor->grdGrid->setCurrentIndex(model->index(0, 1));
    // Leaves a cell editor open. click() does not move the focus, so the cell is still unconfirmed
    // when the save starts, and that is what raises the question.
    editor->grdGrid->edit(model->index(0, 1));
    MessageScript messages({QMessageBox::No});
    editor->cmdUpdate->click();

    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("L'ultima riga modificata non è stata confermata, i cambiamenti "
                                                         "verranno persi, vuoi continuare?")});
    EXPECT_TRUE(editor->cmdUpdate->isEnabled());
    EXPECT_TRUE(editor->cmdAnnulla->isEnabled());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("ED|1|/bin/a"), QStringLiteral("ED|2|/bin/b"),
                                     QStringLiteral("ED|Vecchia")}));
}

// A failure part-way leaves the command as it was and says so.
TEST_F(CommandEditorTest, FailedSaveRollsBackEveryStep)
{
    // The trigger makes the update of the header fail. Only a line was changed in the grid, so the
    // test also relies on the save updating the header when the description is the same.
    inst.execShared(QStringLiteral("CREATE TRIGGER dati.noDesc BEFORE UPDATE ON CommandHD "
                                   "BEGIN SELECT RAISE(ABORT, 'descrizione rifiutata'); END"));
    model->setData(model->index(0, 1), QStringLiteral("/bin/uno"));
    MessageScript messages;
    editor->cmdClose->click();

    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.first().contains(QStringLiteral("descrizione rifiutata")));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("ED|1|/bin/a"), QStringLiteral("ED|2|/bin/b"),
                                     QStringLiteral("ED|Vecchia")}));
}

TEST_F(CommandEditorTest, AnnullaClosesWithoutSaving)
{
    // The change exists only in the grid model at this point; Annulla drops it, and the stored
    // line keeps its old text.
    model->setData(model->index(0, 1), QStringLiteral("/bin/uno"));
    editor->cmdAnnulla->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(lines().first(), QStringLiteral("ED|1|/bin/a"));
}

} // namespace
