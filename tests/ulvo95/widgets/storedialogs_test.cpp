// The multi-store library's dialogs, and the library asking through them.
#include "tests/lotrix/installation.h"

#include "lotrix/multistore.h"
#include "platform/settingsstore.h"
#include "ulvo95/widgets/frmmultistore_apri.h"
#include "ulvo95/widgets/frmmultistore_nuovo.h"
#include "ulvo95/widgets/storeinput.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using lotrix::MultiStore;
using ulvo::frmMultiStore_Apri;
using ulvo::frmMultiStore_Nuovo;

namespace {

// Acts on the modal dialog once its modal loop runs.
void whenModal(std::function<void(QWidget *)> act)
{
    // The zero timer fires only when an event loop runs, so this must be called before exec() or
    // before the library call that opens the dialog. The action has to close the dialog, or exec()
    // never returns.
    QTimer::singleShot(0, qApp, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A failed assertion leaves only this callback, not the test around it.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    // The lookup goes by object name and type. The check is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value, so after a failure the caller receives
    // null.
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// GoogleTest builds a new fixture for each test, so every test starts from its own installation.
class DialogTest : public ::testing::Test
{
protected:
    MultiStore store() const
    {
        MultiStore ms;
        ms.setUlvoDir(inst.ulvoDir());
        return ms;
    }
    // Three stores, "Sud", the last made, in use.
    MultiStore centroNordSud() const
    {
        // Stores are numbered from 1 in the order they are made, and each one added becomes the
        // current one, hence 3 for "Sud".
        MultiStore ms = store();
        ms.Create(QStringLiteral("Centro"));
        ms.Add(QStringLiteral("Nord"));
        ms.Add(QStringLiteral("Sud"));
        EXPECT_EQ(ms.Current(), 3);
        return ms;
    }
    Installation inst;
};

// What the user does in the store list, and the name it gives.
struct ListAction
{
    // An empty result stands for a dialog that was left without a choice.
    const char *name;
    std::function<void(QWidget *)> act;
    QString result;
};

// GoogleTest finds this function by argument lookup and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ListAction &row, std::ostream *os)
{
    *os << row.name;
}

class StoreListTest : public DialogTest, public ::testing::WithParamInterface<ListAction>
{
};

TEST_P(StoreListTest, GivesTheChosenNameOrNothing)
{
    platform::SettingsStore settings;
    // The names have outer spaces and mixed case on purpose: the list must show them exactly as
    // stored, neither trimmed nor recased.
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("NumStore"), QStringLiteral("3"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_01_Name"), QStringLiteral(" Shop A"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_02_Name"), QStringLiteral("shop b"));
    settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_03_Name"), QStringLiteral("SHOP C "));
    for (int k = 1; k <= 3; ++k) {
        const QString folder = inst.baseFolder() + QStringLiteral("/s%1").arg(k);
        settings.setValue(QStringLiteral("MultiStore"), QStringLiteral("Store_0%1_Dir").arg(k), folder);
        // Each store needs its files in its folder, because the list leaves out a store whose set
        // is incomplete.
        Installation::writeStoreSet(folder, QStringLiteral("s%1").arg(k));
    }
    ASSERT_TRUE(settings.sync());

    frmMultiStore_Apri dialog;
    dialog.setMultiStore(store());
    auto *list = child<QListWidget>(&dialog, "lstEsercente");
    // The count is asserted because the next lines dereference the items.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral(" Shop A"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("shop b"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("SHOP C "));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Apri esercente"));

    // The action is queued first, since exec() blocks until the dialog closes.
    whenModal(GetParam().act);
    dialog.exec();
    EXPECT_EQ(dialog.resultText(), GetParam().result);
}

// A store whose files are not all there could never be opened: it is not offered.
TEST_F(DialogTest, AStoreThatCannotBeOpenedIsNotListed)
{
    const MultiStore ms = centroNordSud();
    // One file gone is enough to drop "Nord". "Sud", store 3, then stands in the second row, so a
    // row number is not a store number.
    QFile::remove(inst.baseFolder() + QStringLiteral("/Nord/network.ctl"));

    frmMultiStore_Apri dialog;
    dialog.setMultiStore(ms);
    auto *list = child<QListWidget>(&dialog, "lstEsercente");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Centro"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Sud (in uso)"));
}

// The list opens on the store in use, marked, with the keys: Enter alone
// keeps that store (the menu then says it is in use already) instead of
// closing on no choice, and the arrows choose another.
TEST_F(DialogTest, OpensOnTheStoreInUseMarkedAndTheKeysChoose)
{
    const MultiStore ms = centroNordSud();
    frmMultiStore_Apri dialog;
    dialog.setMultiStore(ms);
    auto *list = child<QListWidget>(&dialog, "lstEsercente");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Nord"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Sud (in uso)"));
    const struct
    {
        const char *name;
        std::vector<Qt::Key> keys;
        QString result;
    } cases[] = {
        {"Enter keeps the store in use", {Qt::Key_Return}, QStringLiteral("Sud")},
        {"Up, then Enter", {Qt::Key_Up, Qt::Key_Return}, QStringLiteral("Nord")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One dialog serves both cases, so the list is filled again to bring the selection back to
        // the store in use. Otherwise the second case would depend on where the first one ended.
        dialog.setMultiStore(ms);
        QWidget *focused = nullptr;
        whenModal([&](QWidget *d) {
            // Until the window is active there is no focus widget to read or to send keys to.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            focused = QApplication::focusWidget();
            for (Qt::Key key : c.keys)
                QTest::keyClick(QApplication::focusWidget(), key);
        });
        dialog.exec();
        EXPECT_EQ(focused, list) << "the list has the keys when the window opens";
        // The name comes back without the "(in uso)" mark that the list shows beside it.
        EXPECT_EQ(dialog.resultText(), c.result);
    }
}

void selectSecond(QWidget *dialog)
{
    // Rows count from 0, so this picks "shop b".
    child<QListWidget>(dialog, "lstEsercente")->setCurrentRow(1);
}

// No store is in use in this suite's settings, so Ok without a selection gives an empty name.
// Cancel, Escape and closing the window give one too, even though a row was selected first.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, StoreListTest,
    ::testing::Values(
        ListAction{"Ok", [](QWidget *d) { selectSecond(d); click(d, "cmdOk"); }, QStringLiteral("shop b")},
        ListAction{"Enter", [](QWidget *d) { selectSecond(d); QTest::keyClick(d, Qt::Key_Return); },
                   QStringLiteral("shop b")},
        ListAction{"OkWithoutSelection", [](QWidget *d) { click(d, "cmdOk"); }, QString()},
        ListAction{"Cancel", [](QWidget *d) { selectSecond(d); click(d, "cmdCancel"); }, QString()},
        ListAction{"Escape", [](QWidget *d) { selectSecond(d); QTest::keyClick(d, Qt::Key_Escape); }, QString()},
        ListAction{"WindowClosed", [](QWidget *d) { selectSecond(d); d->close(); }, QString()}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DialogTest, NewStoreNameIsTakenAsTyped)
{
    frmMultiStore_Nuovo dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Nuovo esercente"));
    // The outer spaces are part of the expected name: the dialog does not trim what is typed.
    whenModal([](QWidget *d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtName"), QStringLiteral("  Negozio 2 "));
        click(d, "cmdOk");
    });
    dialog.exec();
    EXPECT_EQ(dialog.resultText(), QStringLiteral("  Negozio 2 "));

    // The same dialog is shown again, so Cancel must also clear the name left from the first
    // round.
    whenModal([](QWidget *d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtName"), QStringLiteral("Negozio 3"));
        click(d, "cmdCancel");
    });
    dialog.exec();
    EXPECT_EQ(dialog.resultText(), QString());
}

TEST_F(DialogTest, AddInputAndLoadInputActOnTheUsersChoice)
{
    // From here on, Add_Input and Load_Input put their questions through these dialogs.
    ulvo::InstallStoreDialogs();
    MultiStore ms = store();
    ms.Create(QStringLiteral("Shop A"));

    whenModal([](QWidget *d) {
        QTest::keyClicks(child<QLineEdit>(d, "txtName"), QStringLiteral("Shop B"));
        click(d, "cmdOk");
    });
    // The call returns only after the queued action has closed the dialog. The new store is then
    // number 2 and in use at once.
    ms.Add_Input();
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Count(), 2);
    EXPECT_EQ(ms.Current(), 2);

    whenModal([](QWidget *d) { click(d, "cmdCancel"); });
    ms.Add_Input();
    // Cancelling is reported as 1 and adds no store.
    EXPECT_EQ(ms.StoreError(), 1);
    EXPECT_EQ(ms.Count(), 2);

    // Row 0 is "Shop A", so the library goes from store 2 back to store 1, and the working files
    // are checked after the change.
    whenModal([](QWidget *d) {
        child<QListWidget>(d, "lstEsercente")->setCurrentRow(0);
        click(d, "cmdOk");
    });
    ms.Load_Input();
    EXPECT_EQ(ms.StoreError(), 0);
    EXPECT_EQ(ms.Current(), 1);
    EXPECT_EQ(inst.workingSet(), QStringList(4, QStringLiteral("A")));

    whenModal([](QWidget *d) { click(d, "cmdCancel"); });
    ms.Load_Input();
    EXPECT_EQ(ms.StoreError(), 1);
    // A cancelled choice leaves the store in use as it was.
    EXPECT_EQ(ms.Current(), 1);
}

// Asked in the middle of the menu's work, the two dialogs show the arrow,
// and the hourglass comes back after them.
TEST_F(DialogTest, TheDialogsAskUnderTheArrow)
{
    ulvo::InstallStoreDialogs();
    MultiStore ms = store();
    ms.Create(QStringLiteral("Shop A"));
    const auto shape = [] {
        // With no override cursor set, the arrow is what the user sees, so null counts as the
        // arrow.
        const QCursor *pointer = QGuiApplication::overrideCursor();
        return pointer ? pointer->shape() : Qt::ArrowCursor;
    };
    std::vector<Qt::CursorShape> seen;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (int i = 0; i < 2; ++i) {
        whenModal([&](QWidget *d) {
            // The shape is taken while the dialog is still open. The second sample, after the call
            // has returned, shows whether the hourglass came back.
            seen.push_back(shape());
            click(d, "cmdCancel");
        });
        if (i == 0)
            ms.Add_Input();
        else
            ms.Load_Input();
        seen.push_back(shape());
    }
    // This undoes the override set above, so that no later test starts with an hourglass.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(seen, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::WaitCursor, Qt::ArrowCursor, Qt::WaitCursor}));
}

} // namespace
