#include "ulvo95/shell/toolqueries.h"

#include "ulvo95/shell/namedqueries.h"

namespace ulvo {

namespace {

const NamedQuery kQueries[] = {
    // The single options row; the columns the options window never writes
    // (currency, euro rate, price formats) stay as they are.
    {"qryFrmOpzioniUpd",
     "UPDATE Opzioni SET NEGOZIO = :Negozio, INDIRIZZO = :Indirizzo, CAP = :Cap, CITTA = :Citta, "
     "PROV = :Prov, CODNEGOZIO = :CodNegozio, DesNegozio = :DesNegozio, AltChiusuraTot = :AltChiusuraTot, "
     "bHideButton = :bHideButton, bLastTotalDay = :bLastTotalDay, bCheckPromo = :bCheckPromo, "
     "bCollScon = :bCollScon"},

    // Users in the order the users window browses them; the password hash
    // is never read back into a window.
    {"qryFrmUtenteIn", "SELECT UserLogin, UserDesc FROM Utente ORDER BY UserLogin"},
    {"qryFrmUtente_AddUser",
     "INSERT INTO Utente (UserLogin, UserPassword, UserDesc) VALUES (:P_Login, :P_Password, :P_Desc)"},
    {"qryFrmUtente_UpdUser", "UPDATE Utente SET UserDesc = :P_Desc WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_UpdPassword", "UPDATE Utente SET UserPassword = :P_Password WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_DelUser", "DELETE FROM Utente WHERE UserLogin = :P_Login"},
    // The grantable functions by code, and the functions of one user.
    {"qryFrmUtente_Function", "SELECT CodFunzione, DesFunzione FROM Funzione ORDER BY CodFunzione"},
    {"qryFrmUtente_UserFunction", "SELECT CodFunzione FROM Utente_Funzione WHERE UserLogin = :P_UserLogin"},
    {"qryFrmUtente_DelUserFunction", "DELETE FROM Utente_Funzione WHERE UserLogin = :P_Login"},
    {"qryFrmUtente_AddUserFunction",
     "INSERT INTO Utente_Funzione (UserLogin, CodFunzione) VALUES (:P_Login, :P_Function)"},

    // User-defined commands: headers, and the lines of one command in the
    // order they run.
    {"qryCom_AddHD", "INSERT INTO CommandHD (CodCommand, DesCommand) VALUES (:Cod, :Des)"},
    {"qryCom_DeleteHD", "DELETE FROM CommandHD WHERE CodCommand = :Crit"},
    {"qryCom_UpdateDesc", "UPDATE CommandHD SET DesCommand = :Par WHERE CodCommand = :Crit"},
    // The first command with a description, in the order of the command list.
    {"qryCom_FindDesc", "SELECT CodCommand FROM CommandHD WHERE DesCommand = :Des ORDER BY CodCommand LIMIT 1"},
    {"qryCom_LoadListDT", "SELECT CodRiga, DesRiga FROM CommandDT WHERE CodCommand = :Crit ORDER BY CodRiga"},
    {"qryCom_DeleteListDT", "DELETE FROM CommandDT WHERE CodCommand = :Crit"},
    {"qryCom_AppendDT", "INSERT INTO CommandDT (CodCommand, CodRiga, DesRiga) VALUES (:Crit, :Riga, :Des)"},
};

} // namespace

void registerToolQueries(NamedQueries &registry)
{
    registry.add(kQueries);
}

} // namespace ulvo
