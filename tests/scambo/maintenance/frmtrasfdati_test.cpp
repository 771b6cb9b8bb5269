// The migration window: its two modes as it opens, the choice of the
// earlier archive, and a run from Ok.
#include "scambo/maintenance/frmtrasfdati.h"

#include "platform/settingsstore.h"
#include "tests/rq740ol/driverfolder.h"
#include "tests/ulvo95/core/dbfixture.h"
#include "tests/support/delivereddatabases.h"
#include "ulvo95/core/sharedstate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using ulvo::scambo::maintenance::frmTrasfDati;

namespace {

// Each test gets a temporary directory with Archivio.mdb, a copy of the delivered Scale.mdb to
// offer as the earlier archive, and shared paths that point into that directory before a window is
// built. The tests click the real buttons. A message box opened by a click runs its own event loop
// inside click(), so a test that expects one must call answerBoxes() before it clicks.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared state outlives a test, so both paths are set again each time. No Scale.mdb is
        // created here; the run from Ok puts a real database path in its place.
        ulvo::shared().gDBDati = m_dir.filePath(QStringLiteral("Scale.mdb"));
        ulvo::shared().gUlvo95D = m_dir.filePath(QStringLiteral("Ulvo95"));
        ASSERT_TRUE(QFile::copy(QDir(ulvo::test::deliveredFolder()).filePath(QStringLiteral("Scale.mdb")),
                                m_dir.filePath(QStringLiteral("Archivio.mdb"))));
    }
    // Closes every message box that opens, keeping its text.
    void answerBoxes()
    {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
            // topLevelWidgets() also returns hidden widgets. Without the isVisible() check, a box
            // already closed but not yet destroyed could be recorded again at the next tick, 20 ms
            // later.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    boxes << box->text();
                    box->accept();
                }
        });
        m_timer->start(20);
    }

    QTemporaryDir m_dir;
    QStringList boxes;
    // Declared last and so destroyed first: its callback captures this and writes to boxes, which
    // must still exist while the timer can fire.
    std::unique_ptr<QTimer> m_timer;
};

TEST_F(WindowTest, ModeZeroOffersTheFileChoice)
{
    frmTrasfDati window(0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Conversione dati Ulvo"));
    EXPECT_EQ(window.txtEnd->text(), ulvo::shared().gDBDati);
    EXPECT_TRUE(window.txtfield->text().isEmpty());
    EXPECT_FALSE(window.txtfield->isReadOnly());
    // The window is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the button itself was hidden.
    EXPECT_FALSE(window.cmdFile->isHidden());
    EXPECT_EQ(window.cmdOK->text(), QStringLiteral("O&k"));
    EXPECT_EQ(window.cmdChiudi->text(), QStringLiteral("&Chiudi"));
}

TEST_F(WindowTest, ModeOneShowsTheCurrentStore)
{
    platform::SettingsStore settings;
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("NumStore"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("CurrentStore"), QStringLiteral("2"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_02_Name"), QStringLiteral("Centro"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_02_Dir"), QStringLiteral("/negozi/Centro"));
    // The values are written out before the window is built, since it reads the current store
    // while it opens. Store 2 is looked up under keys with two digits, Store_02_Name and
    // Store_02_Dir.
    ASSERT_TRUE(settings.sync());
    frmTrasfDati window(1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Conversione esercenti"));
    EXPECT_EQ(window.txtfield->text(), QStringLiteral("/negozi/Centro"));
    EXPECT_EQ(window.txtEnd->text(), QStringLiteral("Centro"));
    EXPECT_TRUE(window.txtfield->isReadOnly());
    EXPECT_TRUE(window.cmdFile->isHidden());
    // The checks above are EXPECT, so this removal runs even when one fails and other tests do not
    // find the store.
    settings.removeSection(QStringLiteral("MultiStore"));
}

TEST_F(WindowTest, FileChoiceAsksAgainUntilAUsableArchiveOrCancel)
{
    const QString text = m_dir.filePath(QStringLiteral("note.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    frmTrasfDati window(0);
    QStringList answers{text, m_dir.filePath(QStringLiteral("Archivio.mdb"))};
    QStringList titles;
    // Takes the place of the file dialog: it hands out the answers in order, then an empty string,
    // which stands for Cancel.
    window.chooseFile = [&](QWidget *, const QString &title) {
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    answerBoxes();
    window.cmdFile->click();
    EXPECT_EQ(window.txtfield->text(), m_dir.filePath(QStringLiteral("Archivio.mdb")));
    // Two titles for one click: note.txt was refused with a message and the choice opened again.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File plu da importare"), QStringLiteral("File plu da importare")}));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Il database non è utilizzabile per la migrazione o non esiste")});

    window.cmdFile->click(); // cancelled
    EXPECT_TRUE(window.txtfield->text().isEmpty());
}

TEST_F(WindowTest, OkWithoutAnArchiveSaysSoAndRunsNothing)
{
    frmTrasfDati window(0);
    answerBoxes();
    window.cmdOK->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Scegliere l'archivio precedente da migrare.")});
    EXPECT_TRUE(window.cmdOK->isEnabled());
    EXPECT_TRUE(window.cmdChiudi->isEnabled());
}

TEST_F(WindowTest, OkRunsTheMigrationAndShowsItsEnd)
{
    ulvo::test::DbFolder folder;
    rq740ol::test::DriverFolder driver(rq740ol::test::DriverFolder::WithoutPrograms);
    ulvo::shared().gDatabase.open(folder.app(), folder.data());
    ulvo::shared().gDBDati = folder.data();
    frmTrasfDati window(0);
    window.show();
    window.txtfield->setText(m_dir.filePath(QStringLiteral("Archivio.mdb")));
    QStringList statuses;
    // The label is sampled at each change of the progress value and kept when it differs from the
    // last one, so many steps under one status give one entry.
    QObject::connect(window.prgNumTab, &QProgressBar::valueChanged, [&] {
        if (statuses.isEmpty() || statuses.last() != window.lblStatus->text())
            statuses << window.lblStatus->text();
    });
    answerBoxes();
    window.cmdOK->click();
    ulvo::shared().gDatabase.close();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Importazione dati ..."), QStringLiteral("Definizione rete e default ..."),
                                     QStringLiteral("Ottimizzazione database ...")}));
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Operazione conclusa con successo"));
    EXPECT_EQ(window.prgNumTab->value(), window.prgNumTab->maximum());
    // ASSERT, because boxes[0] is read next.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Operazione conclusa con successo"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("\nOpzioni: 1\n"))) << boxes[0].toStdString();
    EXPECT_TRUE(window.cmdOK->isEnabled());
}

} // namespace
