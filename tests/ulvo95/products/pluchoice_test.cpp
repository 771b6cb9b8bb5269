// Which product editor the Archivio product items open, and for which
// department.
#include "tests/ulvo95/shell/modal.h"
#include "tests/ulvo95/shell/testinstallation.h"

#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/frmsceltareparto.h"
#include "ulvo95/shell/mainwindowparts.h"
#include "ulvo95/shell/mdiformmain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ulvo;
using namespace ulvo::products;
using namespace ulvo::shell;
using ulvotest::answerMessageBox;
using ulvotest::SeenMessage;

namespace {

class PluChoiceTest : public ::testing::Test
{
protected:
    PluChoiceTest()
    {
        inst.openShared();
        shared().gUserLogin = QStringLiteral("Amministratore");
        // No test department has this code, so finding -7 afterwards shows that nothing wrote the
        // shared department, not even a zero.
        shared().gCodReparto = -7;
        RegisterMainWindowParts(main);
        main.Form_Load();
        main.show();
        // Stand-ins for the product editors, which record the department
        // they were opened for.
        for (const char *editor : {"frmPlu", "frmPlu_T422", "frmPlu_VELDRA", "frmPlu_ZT"}) {
            main.setWindowFactory(QString::fromLatin1(editor), [this, editor] {
                // The department is read when the factory runs, not when it is registered, so a
                // record is right only if the menu or the choice window set gCodReparto before
                // creating the editor.
                opened.push_back({editor, shared().gCodReparto});
                return new QWidget;
            });
        }
    }
    // A department served by a network of the family (none: not served).
    void department(int code, const char *name, std::optional<int> family)
    {
        inst.execShared(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (%1, '%2')")
                            .arg(code)
                            .arg(QLatin1String(name)));
        if (family) {
            // The network takes the department's code as its own id, so each department has a
            // network to itself. QString::arg fills both places of %1: code 2 with family 2 gives
            // (2, 'Rete 2', 2).
            inst.execShared(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale) VALUES (%1, 'Rete %1', %2)")
                                .arg(code)
                                .arg(*family));
            // The table name needs its double quotes, because SQL would otherwise read the hyphen
            // as a minus sign.
            inst.execShared(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
                                           "VALUES (%1, %1, 1)")
                                .arg(code));
        }
    }
    // Two departments of different families: the choice window opens.
    frmSceltaReparto *openChoiceOfTwo()
    {
        // Code and family differ between the two, so a mix-up shows in either field: 2 must give
        // frmPlu_VELDRA and 3 must give frmPlu_T422.
        department(2, "Salumeria", 2);
        department(3, "Ortofrutta", 1);
        main.mnuArchivio_Click(1);
        return choice();
    }
    frmSceltaReparto *choice() const
    {
        // qobject_cast passes a null pointer through, so the tests can compare the result with
        // nullptr once the window is gone.
        return qobject_cast<frmSceltaReparto *>(main.childWindow(QStringLiteral("frmSceltaReparto")));
    }

    struct Opened
    {
        // Held as std::string so that the defaulted comparison looks at the text and not at the
        // address of a literal.
        std::string editor;
        int department;
        bool operator==(const Opened &) const = default;
    };
    ulvotest::TestInstallation inst;
    // Declared after inst, so the window is destroyed while the installation still exists.
    MDIFormMain main;
    std::vector<Opened> opened;
};

TEST_F(PluChoiceTest, CommonProductsAlwaysOpenTheKlEditorOnDepartmentZero)
{
    // Taken by itself this department would lead to frmPlu_ZT, so the expected frmPlu with 0 shows
    // that the common item ignores the departments present.
    department(5, "Gastronomia", 3);
    main.mnuArchivio_Click(0);
    EXPECT_EQ(opened, (std::vector<Opened>{{"frmPlu", 0}}));
}

TEST_F(PluChoiceTest, NoDepartmentSaysSoAndOpensNothing)
{
    SeenMessage seen;
    // Must come before the click, since a modal box would hold up mnuArchivio_Click until
    // something answers it.
    answerMessageBox(seen);
    main.mnuArchivio_Click(1);
    EXPECT_EQ(seen.text, QStringLiteral("Nessun settore presente"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(shared().gCodReparto, -7);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

struct SingleCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *name;
    std::optional<int> family;
    const char *editor;  // nullptr: none opens
};

class SingleDepartmentTest : public PluChoiceTest, public ::testing::WithParamInterface<SingleCase>
{
};

TEST_P(SingleDepartmentTest, OpensTheEditorOfItsFamily)
{
    department(4, "Macelleria", GetParam().family);
    main.mnuArchivio_Click(1);
    // Holds for the cases without an editor too: the department is selected even when its family
    // leads nowhere.
    EXPECT_EQ(shared().gCodReparto, 4);
    if (GetParam().editor)
        EXPECT_EQ(opened, (std::vector<Opened>{{GetParam().editor, 4}}));
    else
        EXPECT_TRUE(opened.empty());
    EXPECT_EQ(choice(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Families, SingleDepartmentTest,
                         ::testing::Values(SingleCase{"kl", 0, "frmPlu"}, SingleCase{"t422", 1, "frmPlu_T422"},
                                           SingleCase{"veldra", 2, "frmPlu_VELDRA"}, SingleCase{"zt", 3, "frmPlu_ZT"},
                                           SingleCase{"unknownFamily", 7, nullptr},
                                           SingleCase{"notServed", std::nullopt, nullptr}),
                         [](const ::testing::TestParamInfo<SingleCase> &p) { return std::string(p.param.name); });

TEST_F(PluChoiceTest, SeveralDepartmentsOpenTheChoiceWithTheFirstPreselected)
{
    frmSceltaReparto *w = openChoiceOfTwo();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Scelta Reparto"));
    EXPECT_EQ(w->SSTab1->tabText(0), QStringLiteral("Reparto"));
    EXPECT_EQ(w->cmdOk->text(), QStringLiteral("O&k"));
    EXPECT_EQ(w->cmdAnnulla->text(), QStringLiteral("Ann&ulla"));
    EXPECT_EQ(w->cmbFields->count(), 2);
    EXPECT_EQ(w->cmbFields->currentText(), QStringLiteral("Salumeria"));
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<Opened>{{"frmPlu_VELDRA", 2}}));
    // Deferred deletions wait for an event loop that the test doesn't return to, so they are
    // delivered by hand before looking for the window. From here on w must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(choice(), nullptr);
}

TEST_F(PluChoiceTest, ChosenDepartmentOfAnotherFamilyOpensItsOwnEditor)
{
    frmSceltaReparto *w = openChoiceOfTwo();
    ASSERT_NE(w, nullptr);
    w->cmbFields->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // send it.
    emit w->cmbFields->activated(1);
    QTest::mouseClick(w->cmdOk, Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<Opened>{{"frmPlu_T422", 3}}));
}

// Enter in the list presses Ok, as in a dialog.
TEST_F(PluChoiceTest, EnterPressesOk)
{
    frmSceltaReparto *w = openChoiceOfTwo();
    ASSERT_NE(w, nullptr);
    w->cmbFields->setFocus();
    QTest::keyClick(w->cmbFields, Qt::Key_Enter);
    EXPECT_EQ(opened, (std::vector<Opened>{{"frmPlu_VELDRA", 2}}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(choice(), nullptr);
}

// Chosen by the keyboard, the editor opens with the keyboard: its keys
// and access keys work at once, without a click.
TEST_F(PluChoiceTest, TheEditorChosenByEnterHasTheKeyboard)
{
    QPointer<QWidget> editor;
    main.setWindowFactory(QStringLiteral("frmPlu_VELDRA"), [&editor] {
        editor = new QWidget;
        (new QVBoxLayout(editor))->addWidget(new QLineEdit(editor));
        return editor.data();
    });
    frmSceltaReparto *w = openChoiceOfTwo();
    ASSERT_NE(w, nullptr);
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    w->cmbFields->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->cmbFields);
    // Sent to the window and not to the list, so the key travels by way of the focus as a real one
    // does.
    QTest::keyClick(main.windowHandle(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(choice(), nullptr);
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), editor->parentWidget());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // A widget is not its own ancestor, so the focus has to be on the line edit inside the editor.
    EXPECT_TRUE(editor->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->metaObject()->className();
}

TEST_F(PluChoiceTest, AnnullaChangesNothing)
{
    frmSceltaReparto *w = openChoiceOfTwo();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->cmdAnnulla, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.empty());
    // Opening the choice must not write the preselected department 2 either, or cancelling would
    // leave it behind.
    EXPECT_EQ(shared().gCodReparto, -7);
    EXPECT_EQ(choice(), nullptr);
}

} // namespace
