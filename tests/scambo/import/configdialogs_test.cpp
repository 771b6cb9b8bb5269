// The new and open dialogs over the import catalogue, offscreen: the type
// list, the refusals (no name, an existing name and type, nothing chosen),
// the rows a new configuration stores, and the list of one kind.
#include "tests/scambo/answeringnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "scambo/import/configdialogs.h"
#include "ulvo95/core/sharedstate.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>

using namespace ulvo;
using namespace ulvo::scambo;
using namespace ulvo::scambo::import;

namespace {

// Drives the dialogs for a new and for an existing import configuration by setting their widgets
// and calling cmdOk_Click directly, with no event loop. SetUp stores three configurations, and the
// dialogs reach them through the shared catalogue. A chosen or created configuration goes to the
// load callback, which recorder makes append to loaded, while refusals end up in
// notifier.messages. The tests compare these two lists, the dialog's result and, where rows
// matter, the contents of TabImportPlu read by fields.
class ConfigDialogsTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // The table holds one row per field, so these four rows make three configurations:
        // Fornitore with two fields and Banco with one, both of kind 0, and Carcasse of kind 1.
        // The refusal test counts on the total of four.
        run(QStringLiteral("INSERT INTO TabImportPlu (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb, Start, Len) "
                           "VALUES ('Fornitore', 'KL', 0, 'CodReparto', 1, 4), ('Fornitore', 'KL', 0, 'CodPlu', 5, 6), "
                           "('Banco', 'T422', 0, 'CodReparto', 1, 4), ('Carcasse', 'KL', 1, 'Id', 1, 2)"));
    }

    // The callback keeps a pointer to the fixture, so a dialog that holds it must not outlive the
    // test. It returns true, which lets the dialog close as accepted.
    LoadConfig recorder()
    {
        return [this](const ConfigEntry &e) {
            loaded.push_back(e);
            return true;
        };
    }
    // Rows come back in the order they were inserted, which is the order of the fields in the
    // configuration; without the sort the comparisons with fixed lists would rest on chance.
    static QStringList fields(const char *name, const char *type, int kind)
    {
        QSqlQuery q = db().prepareSql(QStringLiteral(
            "SELECT DesFieldPluDb FROM TabImportPlu WHERE CodImportPlu = ? AND TipoConf = ? AND TipoTot = ? "
            "ORDER BY rowid"));
        q.addBindValue(QString::fromLatin1(name));
        q.addBindValue(QString::fromLatin1(type));
        q.addBindValue(kind);
        Database::exec(q, QStringLiteral("test"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // It is built with the fixture, before SetUp inserts the rows, and the dialogs still list
    // them.
    ImportCatalogue catalogue{ulvo::shared().gDatabase};
    scambotest::AnsweringNotifier notifier;
    std::vector<ConfigEntry> loaded;
};

TEST_F(ConfigDialogsTest, NewOffersTheImportTypesAndStoresTheTemplateOfItsKind)
{
    frmNuovo dialog(catalogue, 1, recorder());
    QStringList types;
    for (int i = 0; i < dialog.cmbTipoConf->count(); ++i)
        types << dialog.cmbTipoConf->itemText(i);
    // The order counts as well as the names, because the tests choose a type by its index: 0 is
    // KL, 1 is T422 and 3 is ZT.
    EXPECT_EQ(types, QStringList({"KL", "T422", "R", "ZT", "RW"}));
    EXPECT_EQ(dialog.cmbTipoConf->currentText(), "KL");
    EXPECT_TRUE(dialog.txtNomeConf->text().isEmpty());

    dialog.cmbTipoConf->setCurrentIndex(3);
    dialog.txtNomeConf->setText(QStringLiteral("Nuove carcasse"));
    dialog.cmdOk_Click();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Nuove carcasse");
    EXPECT_EQ(loaded[0].type, "ZT");
    // The kind is not chosen in the dialog: it is the 1 passed to the constructor.
    EXPECT_EQ(loaded[0].kind, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QStringList stored = fields("Nuove carcasse", "ZT", 1);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.first(), "Id");  // carcass configurations start with the carcass number
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(ConfigDialogsTest, NewRefusesAnEmptyNameAndAnExistingOneWithoutChangingAnything)
{
    struct Case
    {
        const char *what;
        const char *name;
        int type;
        const char *message;
    } cases[] = {
        {"empty", "", 0, "Indicare il nome della configurazione"},
        {"blanks", "   ", 0, "Indicare il nome della configurazione"},
        {"exists in another case", "FORNITORE", 0, "La configurazione FORNITORE di tipo KL esiste già"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up in the notifier across cases, so they are cleared to let the exact
        // comparison below see one refusal only.
        notifier.messages.clear();
        frmNuovo dialog(catalogue, 0, recorder());
        dialog.cmbTipoConf->setCurrentIndex(c.type);
        dialog.txtNomeConf->setText(QString::fromLatin1(c.name));
        dialog.cmdOk_Click();
        // The message quotes the name as typed, FORNITORE, not as stored. It is decoded as UTF-8
        // because of its accented letter.
        EXPECT_EQ(notifier.messages, QStringList({QString::fromUtf8(c.message)}));
        EXPECT_TRUE(loaded.empty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // Both the fields of the existing configuration and the count of all rows are checked, so a
    // refused name can neither replace rows nor add some elsewhere.
    EXPECT_EQ(fields("Fornitore", "KL", 0), QStringList({"CodReparto", "CodPlu"}));
    QSqlQuery q = db().execSql(QStringLiteral("SELECT COUNT(*) FROM TabImportPlu"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);

    // The same name with another type is a configuration of its own.
    frmNuovo other(catalogue, 0, recorder());
    other.cmbTipoConf->setCurrentIndex(1);
    other.txtNomeConf->setText(QStringLiteral("Fornitore"));
    other.cmdOk_Click();
    // One entry in total also proves that none of the refused dialogs before it called the
    // callback.
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_EQ(fields("Fornitore", "T422", 0).mid(0, 3), QStringList({"CodReparto", "CodPlu", "CodCustomer"}));
}

TEST_F(ConfigDialogsTest, OpenListsTheConfigurationsOfTheWindowsKindAndLoadsTheChosenOne)
{
    frmApri products(catalogue, 0, recorder());
    QStringList listed;
    for (int i = 0; i < products.lstNome->count(); ++i)
        listed << products.lstNome->item(i)->text();
    // Fornitore has two rows but one entry, and Banco comes first although it was inserted later.
    // Carcasse is left out because its kind is 1.
    EXPECT_EQ(listed, QStringList({"Banco - T422", "Fornitore - KL"}));

    // The refusal leaves the dialog usable, so the same one is used again below with a row chosen.
    products.cmdOk_Click();  // nothing chosen yet
    EXPECT_EQ(notifier.messages, QStringList({"Scegliere una configurazione"}));
    EXPECT_TRUE(loaded.empty());

    products.lstNome->setCurrentRow(1);
    products.cmdOk_Click();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Fornitore");
    EXPECT_EQ(loaded[0].type, "KL");
    EXPECT_EQ(loaded[0].kind, 0);
    EXPECT_EQ(products.result(), QDialog::Accepted);

    frmApri carcasses(catalogue, 1, recorder());
    ASSERT_EQ(carcasses.lstNome->count(), 1);
    EXPECT_EQ(carcasses.lstNome->item(0)->text(), "Carcasse - KL");
}

TEST_F(ConfigDialogsTest, ALoadThatFailsKeepsTheDialogOpen)
{
    // A row is chosen here, so the callback is what refuses: its false must keep the dialog from
    // being accepted.
    frmApri dialog(catalogue, 0, [](const ConfigEntry &) { return false; });
    dialog.lstNome->setCurrentRow(0);
    dialog.cmdOk_Click();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

} // namespace
