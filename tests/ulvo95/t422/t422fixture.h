/*
 * Drives two rule objects against in-memory editors and a real database, so tests can set box
 * texts, save, and then read the Plu table back. A test calls newBase, fills boxes and calls
 * storeBase; newVariant then takes its code and article from the base editor's boxes, so those
 * must be filled first. column and count query the database directly, bypassing the rules.
 */
#pragma once
// The T422 rules over two editors without windows (the base window and the
// customer variant window), on fresh databases with one T422 department and
// two customers.
#include "tests/ulvo95/products/plufixture.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422rules.h"
#include "ulvo95/t422/t422store.h"

#include <QSqlQuery>

#include <memory>

namespace ulvo::t422::test {

using products::test::FakeEditor;
using products::test::TextNotifier;

class T422Test : public ulvo::test::SharedDbTest
{
protected:
    // The same 8 is written out in the INSERT of SetUp and in the query of column, so all three
    // must change together.
    static constexpr int kDepartment = 8;

    void SetUp() override
    {
        SharedDbTest::SetUp();
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (8, 'Confezionatrici')"));
        run(QStringLiteral("INSERT INTO Cliente (CodCliente, DesCliente) VALUES (7, 'Rossi'), (9, 'Bianchi')"));
        SharedState &s = shared();
        s.gValutaRif = CurrencyCode::Euro;
        s.gValEuro = 1936.27;
        s.gPriceFormat = QStringLiteral("###,###,##0.00");
        s.gPriceFormat_Sec = QStringLiteral("###,###,##0");
        Notifier::install(&notifier);
        // The Reparto row must already be inserted here, because department() dereferences its
        // lookup without checking it.
        baseRules = std::make_unique<T422Rules>(shared().gDatabase, base, department());
        variantRules = std::make_unique<T422Rules>(shared().gDatabase, variant, department(), &base);
    }
    void TearDown() override
    {
        // The notifier is a member of the fixture, so it is uninstalled before it is destroyed.
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }

    static products::PluDepartment department() { return *products::PluStore::department(shared().gDatabase, kDepartment); }

    // A new base product with its defaults.
    T422Rules &newBase()
    {
        base.fNewRecord = true;
        baseRules->SetDefaults();
        return *baseRules;
    }
    // The base product saved and shown as the stored row.
    void storeBase()
    {
        // A failed assertion returns from this helper only: fNewRecord and stored stay unchanged
        // and the calling test carries on.
        ASSERT_TRUE(baseRules->SaveRecord()) << notifier.texts.join(QLatin1Char('|')).toStdString();
        base.fNewRecord = false;
        base.stored = base.boxText(Box::Code).toInt();
    }
    // A new variant of the base window's product.
    T422Rules &newVariant()
    {
        variant.boxes[Box::Code] = base.boxText(Box::Code);
        variant.boxes[Box::Article] = base.boxText(Box::Article);
        variant.fNewRecord = true;
        variantRules->SetDefaults();
        return *variantRules;
    }

    static QVariant column(const QString &name, int codPlu, int customer = 0)
    {
        // A column name cannot be a bound value, so it is spliced in as a quoted identifier.
        QSqlQuery q = db().prepareSql(QStringLiteral("SELECT \"%1\" FROM Plu WHERE CodReparto = 8 AND CodPlu = ? "
                                                     "AND CodCustomer = ?")
                                          .arg(name));
        q.addBindValue(codPlu);
        q.addBindValue(customer);
        return Database::scalar(q, name);
    }
    static int count(const QString &sql)
    {
        QSqlQuery q = db().prepareSql(sql);
        return Database::scalar(q, sql).toInt();
    }

    // Members are destroyed in reverse order, so the rules go before the editors they were given.
    FakeEditor base;
    FakeEditor variant;
    TextNotifier notifier;
    std::unique_ptr<T422Rules> baseRules;
    std::unique_ptr<T422Rules> variantRules;
};

} // namespace ulvo::t422::test
