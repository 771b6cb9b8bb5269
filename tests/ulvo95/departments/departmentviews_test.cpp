// The department views: which departments each presents, with which family.
#include "tests/ulvo95/core/dbfixture.h"
#include "ulvo95/departments/repartostore.h"

#include <QSqlRecord>

using namespace ulvo;

namespace {

// Department 1 on a KL network, 2 on a VELDRA network (Preset), 3 on the
// same VELDRA network twice (Non-Preset, clear-totals off), 4 served by
// none (Preset), 5 on a T422 network.
class DepartmentViewsTest : public test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (1, 'Freschi')"));
        // fCarcassaOnLine marks Preset and fCarcassa marks Non-Preset. Department 4 has the same
        // flags as department 2, so when a view leaves it out the missing network is the only
        // reason.
        run(QStringLiteral(
            "INSERT INTO Reparto (CodReparto, DesReparto, CodSettore, fCarcassa, fCarcassaOnLine, fCarcassaClearTot, "
            "CarcassaShelfLife) VALUES (1, 'Macelleria', 1, 0, 0, 1, NULL), (2, 'Salumeria', 1, 0, 1, 1, 12), "
            "(3, 'Gastronomia', 1, 1, 0, 0, 20), (4, 'Pane', 1, 0, 1, 1, 5), (5, 'Confezionati', 1, 0, 0, 1, NULL)"));
        // Networks 1, 2 and 3 have families 0, 2 and 1. The two numbers differ in each row, so a
        // view that took one for the other would give a wrong result here.
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(1, 'KL', 0, 1), (2, 'R', 2, 3), (3, 'T422', 1, 2)"));
        // Department 3 is linked to network 2 through machine departments 2 and 3. A plain join
        // would list it twice, while the tests expect one row per department.
        run(QStringLiteral("INSERT INTO [Rete-Reparto] (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(1, 1, 1), (2, 2, 1), (3, 2, 2), (3, 2, 3), (5, 3, 1)"));
    }

    // "code:column,column" per row, ordered by department.
    static QStringList rows(const QString &view, const QStringList &columns)
    {
        // A view name cannot be bound as a query parameter, so it is put into the text. The ORDER
        // BY is needed because the expected lists are compared position by position.
        QSqlQuery q = db().execSql(QStringLiteral("SELECT * FROM %1 ORDER BY CodReparto").arg(view));
        QStringList result;
        while (q.next()) {
            QStringList values;
            // Columns are read by name, so their order in the view does not matter. A Null becomes
            // an empty text: department 1 without a shelf life reads "1:0,".
            for (const QString &c : columns)
                values.append(q.value(c).toString());
            result.append(q.value(QStringLiteral("CodReparto")).toString() + QLatin1Char(':') +
                          values.join(QLatin1Char(',')));
        }
        return result;
    }
};

TEST_F(DepartmentViewsTest, UsedDepartmentsHaveOneRowWithTheirFamily)
{
    // "3:2,1" means department 3, family 2, IsSubRep 1. Department 3 appears once in spite of its
    // two links, and department 4 is absent.
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsati"), {QStringLiteral("CodGroupScale"), QStringLiteral("IsSubRep")}),
              (QStringList{QStringLiteral("1:0,1"), QStringLiteral("2:2,1"), QStringLiteral("3:2,1"),
                           QStringLiteral("5:1,0")}));
    EXPECT_EQ(rows(QStringLiteral("serRepartiGroup"),
                   {QStringLiteral("CodGroupScale"), QStringLiteral("DesGroupScale"), QStringLiteral("NumGroupScale")}),
              (QStringList{QStringLiteral("1:0,KL,900"), QStringLiteral("2:2,Serie R,898"),
                           QStringLiteral("3:2,Serie R,898"), QStringLiteral("5:1,Confezionatrice T422,900")}));
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiNome"), {QStringLiteral("DesReparto")}),
              (QStringList{QStringLiteral("1:Macelleria"), QStringLiteral("2:Salumeria"),
                           QStringLiteral("3:Gastronomia"), QStringLiteral("5:Confezionati")}));
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiNomeCod"), {QStringLiteral("DesReparto")}).size(), 4);
}

TEST_F(DepartmentViewsTest, CarcassViewsSelectByMode)
{
    const QStringList family{QStringLiteral("CodGroupScale")};
    // Department 3 is the only Non-Preset one and department 2 the only served Preset one.
    // Department 4 is Preset too but has no network, so it must stay out of these lists.
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiCarcassa"), family), QStringList{QStringLiteral("3:2")});
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiCarcassaOnLine"), family), QStringList{QStringLiteral("2:2")});
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiCarcassaAll"), family),
              (QStringList{QStringLiteral("2:2"), QStringLiteral("3:2")}));
    // Both carcass modes qualify here, but fCarcassaClearTot must be set as well. That drops
    // department 3 and leaves department 2.
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiCarcassaAllClearTot"), family), QStringList{QStringLiteral("2:2")});
    EXPECT_EQ(rows(QStringLiteral("serRepartiUsatiParameters"),
                   {QStringLiteral("fCarcassaOnLine"), QStringLiteral("CarcassaShelfLife")}),
              (QStringList{QStringLiteral("1:0,"), QStringLiteral("2:1,12"), QStringLiteral("3:0,20"),
                           QStringLiteral("5:0,")}));
}

// A department no network serves sends no defaults, whether or not it has a row.
TEST_F(DepartmentViewsTest, DefaultsListOnlyTheServedDepartments)
{
    QSqlQuery q = db().prepare(QStringLiteral("serRepartiPerDefault"));
    Database::exec(q, QStringLiteral("serRepartiPerDefault"));
    // The columns of the result are known only once the query has run, so the count is taken after
    // exec. The check fixes the number of columns at 25; one added to or taken from the view fails
    // here.
    EXPECT_EQ(q.record().count(), 25);
    QStringList codes;
    while (q.next())
        codes.append(q.value(QStringLiteral("CodReparto")).toString());
    EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
}

TEST_F(DepartmentViewsTest, FamilyDescriptionOfADepartment)
{
    departments::RepartoStore store(db());
    // The description comes from the family of the network that serves the department: 2 is on
    // network 2, of family 2. Department 4 exists but has no network, and gets a fixed text
    // instead of an empty one.
    EXPECT_EQ(store.GetDesGroupScale(2), QStringLiteral("Serie R"));
    EXPECT_EQ(store.GetDesGroupScale(4), QStringLiteral("Non installato"));
}

} // namespace
