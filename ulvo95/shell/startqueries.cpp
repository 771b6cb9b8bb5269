#include "ulvo95/shell/startqueries.h"

#include "ulvo95/shell/namedqueries.h"

namespace ulvo {

namespace {

const NamedQuery kQueries[] = {
    // The user row of a login (the password is checked against its hash).
    {"qryFrmUtente_CheckPwd", "SELECT UserLogin, UserPassword FROM Utente WHERE UserLogin = :P_Userlogin"},
    // A row when the user holds the function whose key is the menu item's name.
    {"qryFrmUtente_SearchUserFunction",
     "SELECT uf.UserLogin FROM Utente_Funzione uf JOIN Funzione f ON f.CodFunzione = uf.CodFunzione "
     "WHERE uf.UserLogin = :P_UserLogin AND f.ChiaveMenu = :P_Function"},
    // The command headers with their list text; "*" for every command.
    {"qryCom_LoadList",
     "SELECT CodCommand, DesCommand, CodCommand || ' - ' || IFNULL(DesCommand, '') AS DesLst FROM CommandHD "
     "WHERE :Crit = '*' OR CodCommand || ' - ' || IFNULL(DesCommand, '') = :Crit ORDER BY CodCommand"},
    // The departments offered to the product editors.
    {"qryPluEditorDepartments", "SELECT * FROM cmbPlu_Reparto WHERE CodReparto <> 0"},
    // The receipt-collection switch: the option, then the networks that collect.
    {"qryGetTransColl_Option", "SELECT bCollScon FROM Opzioni"},
    {"qryGetTransColl_Networks", "SELECT COUNT(*) AS IsTrans FROM Rete WHERE \"Transaction\" <> 0"},
    // Scales whose machine department is not assigned yet.
    {"qrySystemStatus_RebuildNet", "SELECT COUNT(*) AS Unassigned FROM \"Rete-Scale\" WHERE fReparto = 0"},
};

const NamedQuery kViews[] = {
    // The store departments with the family of the network that serves them
    // (none while no network serves the department).
    {"cmbPlu_Reparto",
     "SELECT r.CodReparto AS CodReparto, r.DesReparto AS DesReparto, "
     "(SELECT n.CodGroupScale FROM \"Rete-Reparto\" rr JOIN Rete n ON n.IdHostRete = rr.IdHostrete "
     "WHERE rr.CodReparto = r.CodReparto ORDER BY n.IdHostRete LIMIT 1) AS CodGroupScale "
     "FROM Reparto r ORDER BY r.CodReparto"},
};

} // namespace

void registerStartQueries(NamedQueries &registry)
{
    registry.add(kQueries);
    registry.addViews(kViews);
}

} // namespace ulvo
