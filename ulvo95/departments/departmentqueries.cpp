/*
 * Holds the SQL behind the sector and department editors and the views that tell which departments
 * are in use. registerQueries hands views and statements to a registry under their names, and the
 * two ArchiveQueries constants name the statements that serve one editor. The department
 * statements share their column lists through macros, except the UPDATE, which spells out its
 * assignments. Most views build on serRepartiUsati, which reduces the links between networks and
 * departments to one row per department.
 */
#include "ulvo95/departments/departmentqueries.h"

#include "dbaccess/namedqueries.h"
#include "ulvo95/departments/networklists.h"

namespace ulvo::departments {

// departmentqueries.h does not declare this function, so code that calls it needs a declaration
// with this same signature and namespace.
void registerQueries(NamedQueries &registry);

// The names stand by position: read all, highest code, insert, update, delete. Each must match an
// entry of kQueries letter for letter; the compiler notices neither a misspelt name nor two
// swapped ones.
const ArchiveQueries kSettoreQueries = {"qryFrmSettoreIn", "qryFrmSettoreMax", "qryFrmSettoreAdd",
                                        "qryFrmSettoreSet", "qryFrmSettoreDel"};
const ArchiveQueries kRepartoQueries = {"qryFrmRepartoIn", "qryFrmRepartoMax", "qryFrmRepartoAdd",
                                        "qryFrmRepartoSet", "qryFrmRepartoDel"};

namespace {

// Pairs of a flag and its code, pasted into the statements as adjacent string literals. A column
// added here also needs its placeholder at the same place in ULVO_REPARTO_DEFAULT_VALUES and an
// assignment in qryFrmRepartoSet; otherwise the INSERT fails or the UPDATE leaves the column as it
// was.
#define ULVO_REPARTO_DEFAULTS                                                                                   \
    "fFormEtich, CodFormEtich, fCliche, CodCliche, fSecMes, CodSecMes, fMesPromo, CodMesPromo, "               \
    "fTabIva1, CodTabIva1, fTabIva2, CodTabIva2, fTabBarCode, CodTabBarCode, fTabTara, CodTabTara, "           \
    "fTipoData1, CodTipoData1, fDurata1, CodDurata1, fTipoData2, CodTipoData2, fDurata2, CodDurata2"
// SQL matches the values of an INSERT to its columns by position, so this order has to follow
// ULVO_REPARTO_DEFAULTS exactly. Two swapped placeholders would still run and store each value in
// the other's column.
#define ULVO_REPARTO_DEFAULT_VALUES                                                                             \
    ":fFormEtich, :CodFormEtich, :fCliche, :CodCliche, :fSecMes, :CodSecMes, :fMesPromo, :CodMesPromo, "       \
    ":fTabIva1, :CodTabIva1, :fTabIva2, :CodTabIva2, :fTabBarCode, :CodTabBarCode, :fTabTara, :CodTabTara, "   \
    ":fTipoData1, :CodTipoData1, :fDurata1, :CodDurata1, :fTipoData2, :CodTipoData2, :fDurata2, :CodDurata2"
// CodReparto is left out because the statements write it in front, and there is no comma at the
// end because they add the ", " themselves. The names carry no table prefix, so the list suits
// both the INSERT and a SELECT that reads from Reparto alone; in a join with Settore, CodSettore
// would be ambiguous.
#define ULVO_REPARTO_OWN                                                                                        \
    "DesReparto, CodSettore, CodMesPub, TALON, fCarcassa, fCarcassaOnLine, fCarcassaReceipt, "                 \
    "fCarcassaCounter, fCarcassaClearTot, CarcassaShelfLife, fEdit, LastEdit"
#define ULVO_REPARTO_OWN_VALUES                                                                                 \
    ":DesReparto, :CodSettore, :CodMesPub, :TALON, :fCarcassa, :fCarcassaOnLine, :fCarcassaReceipt, "          \
    ":fCarcassaCounter, :fCarcassaClearTot, :CarcassaShelfLife, :fEdit, :LastEdit"
// Department 0 first, then the departments by sector: the order of the tree.
#define ULVO_REPARTO_ORDER " ORDER BY (r.CodReparto <> 0), r.CodSettore, r.CodReparto"

// In ULVO_REPARTO_ORDER the comparison (r.CodReparto <> 0) is 0 for department 0 and 1 for the
// others, so departments 0, 3 (sector 2) and 5 (sector 1) come out as 0, 5, 3. The editor's rows
// and the tree both use it, so that a position means the same department in both. The LEFT JOIN of
// the tree keeps a department whose sector has no row, with a null name. The UPDATE statements
// find the row by :Key and never change the code itself. On an empty table the MAX queries return
// one row holding null.
const NamedQuery kQueries[] = {
    {"qryFrmSettoreIn", "SELECT CodSettore, DesSettore, fEdit, LastEdit FROM Settore ORDER BY CodSettore"},
    {"qryFrmSettoreMax", "SELECT MAX(CodSettore) AS Massimo FROM Settore"},
    {"qryFrmSettoreAdd", "INSERT INTO Settore (CodSettore, DesSettore, fEdit, LastEdit) "
                         "VALUES (:CodSettore, :DesSettore, :fEdit, :LastEdit)"},
    {"qryFrmSettoreSet", "UPDATE Settore SET DesSettore = :DesSettore, fEdit = :fEdit, LastEdit = :LastEdit "
                         "WHERE CodSettore = :Key"},
    {"qryFrmSettoreDel", "DELETE FROM Settore WHERE CodSettore = :Key"},

    {"qryFrmRepartoIn", "SELECT r.CodReparto, " ULVO_REPARTO_OWN ", " ULVO_REPARTO_DEFAULTS
                        " FROM Reparto AS r" ULVO_REPARTO_ORDER},
    {"qryFrmRepartoMax", "SELECT MAX(CodReparto) AS Massimo FROM Reparto"},
    {"qryFrmRepartoAdd", "INSERT INTO Reparto (CodReparto, " ULVO_REPARTO_OWN ", " ULVO_REPARTO_DEFAULTS ") "
                         "VALUES (:CodReparto, " ULVO_REPARTO_OWN_VALUES ", " ULVO_REPARTO_DEFAULT_VALUES ")"},
    {"qryFrmRepartoSet",
     "UPDATE Reparto SET DesReparto = :DesReparto, CodSettore = :CodSettore, CodMesPub = :CodMesPub, "
     "TALON = :TALON, fCarcassa = :fCarcassa, fCarcassaOnLine = :fCarcassaOnLine, "
     "fCarcassaReceipt = :fCarcassaReceipt, fCarcassaCounter = :fCarcassaCounter, "
     "fCarcassaClearTot = :fCarcassaClearTot, CarcassaShelfLife = :CarcassaShelfLife, fEdit = :fEdit, "
     "LastEdit = :LastEdit, fFormEtich = :fFormEtich, CodFormEtich = :CodFormEtich, fCliche = :fCliche, "
     "CodCliche = :CodCliche, fSecMes = :fSecMes, CodSecMes = :CodSecMes, fMesPromo = :fMesPromo, "
     "CodMesPromo = :CodMesPromo, fTabIva1 = :fTabIva1, CodTabIva1 = :CodTabIva1, fTabIva2 = :fTabIva2, "
     "CodTabIva2 = :CodTabIva2, fTabBarCode = :fTabBarCode, CodTabBarCode = :CodTabBarCode, "
     "fTabTara = :fTabTara, CodTabTara = :CodTabTara, fTipoData1 = :fTipoData1, CodTipoData1 = :CodTipoData1, "
     "fDurata1 = :fDurata1, CodDurata1 = :CodDurata1, fTipoData2 = :fTipoData2, CodTipoData2 = :CodTipoData2, "
     "fDurata2 = :fDurata2, CodDurata2 = :CodDurata2 WHERE CodReparto = :Key"},
    {"qryFrmRepartoDel", "DELETE FROM Reparto WHERE CodReparto = :Key"},
    {"qryFrmRepartoSettore", "SELECT CodSettore, DesSettore FROM Settore ORDER BY CodSettore"},
    {"qryFrmRepartoMesPub", "SELECT CodMesPub, DesMesPub FROM MesPubblicita ORDER BY CodMesPub"},
    {"qryFrmRepartoTree", "SELECT r.CodReparto, r.DesReparto, r.CodSettore, s.DesSettore "
                          "FROM Reparto AS r LEFT JOIN Settore AS s ON s.CodSettore = r.CodSettore"
                          ULVO_REPARTO_ORDER},
    {"qryFrmRepartoGroup", "SELECT DesGroupScale FROM serRepartiGroup WHERE CodReparto = :CodReparto"},
};

// A department is in use when a machine department of some network is linked
// to it; all links of one department lie in networks of one family.
const NamedQuery kViews[] = {
    {"serRepartiGroup",
     "SELECT rr.CodReparto AS CodReparto, MIN(n.CodGroupScale) AS CodGroupScale, "
     "MIN(g.DesGroupScale) AS DesGroupScale, MIN(g.NumGroupScale) AS NumGroupScale "
     "FROM [Rete-Reparto] AS rr JOIN Rete AS n ON n.IdHostRete = rr.IdHostrete "
     "JOIN GroupScale AS g ON g.CodGroupScale = n.CodGroupScale "
     "WHERE rr.CodReparto IS NOT NULL GROUP BY rr.CodReparto"},
    {"serRepartiUsati",
     "SELECT rr.CodReparto AS CodReparto, MIN(n.CodGroupScale) AS CodGroupScale, "
     "MAX(COALESCE(sv.IsSubRep, 0) <> 0) AS IsSubRep "
     "FROM [Rete-Reparto] AS rr JOIN Rete AS n ON n.IdHostRete = rr.IdHostrete "
     "LEFT JOIN Services AS sv ON sv.CodTipoScale = n.CodTipoScale "
     "WHERE rr.CodReparto IS NOT NULL GROUP BY rr.CodReparto"},
    {"serRepartiUsatiNome",
     "SELECT u.CodReparto AS CodReparto, r.DesReparto AS DesReparto "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto"},
    // DesCodRep: the name with the code, as the maintenance windows list it.
    {"serRepartiUsatiNomeCod",
     "SELECT r.DesReparto AS DesReparto, u.CodReparto AS CodReparto, "
     "COALESCE(r.DesReparto, '') || ' - ' || u.CodReparto AS DesCodRep "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto"},
    {"serRepartiUsatiParameters",
     "SELECT u.CodReparto AS CodReparto, r.fCarcassaOnLine AS fCarcassaOnLine, "
     "r.fCarcassaReceipt AS fCarcassaReceipt, r.fCarcassaCounter AS fCarcassaCounter, "
     "r.CarcassaShelfLife AS CarcassaShelfLife "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto"},
    {"serRepartiUsatiCarcassa",
     "SELECT u.CodReparto AS CodReparto, u.CodGroupScale AS CodGroupScale "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto WHERE r.fCarcassa <> 0"},
    {"serRepartiUsatiCarcassaOnLine",
     "SELECT u.CodReparto AS CodReparto, u.CodGroupScale AS CodGroupScale "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto WHERE r.fCarcassaOnLine <> 0"},
    {"serRepartiUsatiCarcassaAll",
     "SELECT u.CodReparto AS CodReparto, u.CodGroupScale AS CodGroupScale "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto "
     "WHERE r.fCarcassa <> 0 OR r.fCarcassaOnLine <> 0"},
    {"serRepartiUsatiCarcassaAllClearTot",
     "SELECT u.CodReparto AS CodReparto, u.CodGroupScale AS CodGroupScale "
     "FROM serRepartiUsati AS u JOIN Reparto AS r ON r.CodReparto = u.CodReparto "
     "WHERE (r.fCarcassa <> 0 OR r.fCarcassaOnLine <> 0) AND r.fCarcassaClearTot <> 0"},
};

} // namespace

void registerQueries(NamedQueries &registry)
{
    // serRepartiUsati stands before the views that select from it. Its GROUP BY folds several
    // links of one department into one row, and MIN picks the family, which is exact only while
    // all its links share one. IsSubRep is the highest of the 0/1 comparisons: a department linked
    // to models with flags 0 and 1 gets 1, and a network without a matching model counts as 0. The
    // inner joins with Reparto drop links to a department that has no row there.
    registry.addViews(kViews);
    // qryFrmRepartoGroup reads the view serRepartiGroup, so these statements depend on kViews; for
    // a department without links it returns no row.
    registry.add(kQueries);
    registry.add(departments::NetworkLists::queries());
}

} // namespace ulvo::departments
