/*
 * Holds the SQL of the network windows under names and turns the results into plain rows. Each
 * list function prepares its query by name, binds a parameter where there is one, and passes it to
 * choices or scales, which execute it and read the columns by position. Nothing is kept between
 * calls, so a caller sees changes only by asking again.
 */
#include "ulvo95/departments/networklists.h"


#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace ulvo::departments {

namespace {

// Column order and row order both matter to the readers. The tree builders open a new node
// whenever a key differs from that of the row before, so the ORDER BY must keep equal keys
// together: machine departments 2, 3, 2 of one host would give two nodes for 2.
const NamedQuery kQueries[] = {
    {"qryFrmReteIn", "SELECT IdHostRete FROM Rete ORDER BY IdHostRete"},
    {"cmb_GroupScale", "SELECT CodGroupScale, DesGroupScale, fSubReparto FROM GroupScale ORDER BY CodGroupScale"},
    {"cmb_TipoScale",
     "SELECT CodTipoScale, DesTipoScale FROM Services WHERE CodGroupScale = :CodGroupScale ORDER BY CodTipoScale"},
    {"qryFrmReteRep_Reparti", "SELECT CodReparto, DesReparto FROM Reparto WHERE CodReparto <> 0 ORDER BY CodReparto"},
    {"qryFrmRete_CountReparti", "SELECT COUNT(*) FROM Reparto"},
    {"qryFrmReteTree",
     "SELECT r.IdHostRete, r.DesRete, s.IdReparto_Scale, s.\"master-slave\", s.IdScale, s.DesScale "
     "FROM Rete AS r JOIN \"Rete-Scale\" AS s ON s.IdHostRete = r.IdHostRete "
     "ORDER BY r.IdHostRete, s.IdReparto_Scale, s.IdSlave"},
    {"qryFrmReteRep_TreeDaAssoc",
     "SELECT s.IdHostRete, r.DesRete, s.IdReparto_Scale, s.\"master-slave\", s.IdScale, s.DesScale "
     "FROM \"Rete-Scale\" AS s JOIN Rete AS r ON r.IdHostRete = s.IdHostRete WHERE s.fReparto = 0 "
     "ORDER BY s.IdHostRete, s.IdReparto_Scale, s.IdSlave"},
    {"qryFrmReteRep_TreeAssoc",
     "SELECT s.IdHostRete, r.DesRete, s.IdReparto_Scale, s.\"master-slave\", s.IdScale, s.DesScale "
     "FROM \"Rete-Scale\" AS s JOIN Rete AS r ON r.IdHostRete = s.IdHostRete "
     "WHERE EXISTS (SELECT 1 FROM \"Rete-Reparto\" AS l WHERE l.CodReparto = :CodReparto "
     "AND l.IdHostrete = s.IdHostRete AND l.IdReparto_Scale = s.IdReparto_Scale) "
     "ORDER BY s.IdHostRete, s.IdReparto_Scale, s.IdSlave"},
    {"qryFrmReteRep_TreeRiepilogo",
     "SELECT s.IdHostRete, r.DesRete, s.IdReparto_Scale, s.\"master-slave\", s.IdScale, s.DesScale, "
     "d.CodReparto, d.DesReparto FROM \"Rete-Reparto\" AS l "
     "JOIN Reparto AS d ON d.CodReparto = l.CodReparto "
     "JOIN \"Rete-Scale\" AS s ON s.IdHostRete = l.IdHostrete AND s.IdReparto_Scale = l.IdReparto_Scale "
     "JOIN Rete AS r ON r.IdHostRete = s.IdHostRete "
     "ORDER BY d.CodReparto, s.IdHostRete, s.IdReparto_Scale, s.IdSlave"},
};

QSqlQuery prepare(Database &db, const char *name)
{
    return db.prepare(QString::fromLatin1(name));
}

// Serves lists of two and of three columns. The flag is read only when a third column exists, as
// in cmb_GroupScale; for the other lists it stays false.
std::vector<NetworkLists::Choice> choices(QSqlQuery &q, const char *name)
{
    Database::exec(q, QString::fromLatin1(name));
    std::vector<departments::NetworkLists::Choice> rows;
    const bool withFlag = q.record().count() > 2;
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), withFlag && q.value(2).toInt() != 0});
    return rows;
}

// Reads the six columns shared by the scale queries, plus the store department when the result has
// more than six, as only the summary query does. A new column in one of the shorter queries would
// be taken for a department.
std::vector<NetworkLists::ScaleRow> scales(QSqlQuery &q, const char *name)
{
    Database::exec(q, QString::fromLatin1(name));
    std::vector<departments::NetworkLists::ScaleRow> rows;
    const bool withDepartment = q.record().count() > 6;
    while (q.next()) {
        // Null means a scale without machine department. It becomes -1 because toInt would turn it
        // into 0, which could not be told from a department numbered 0.
        const QVariant machine = q.value(2);
        departments::NetworkLists::ScaleRow row{q.value(0).toInt(), q.value(1).toString(), machine.isNull() ? -1 : machine.toInt(),
                                   q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString(), 0, QString()};
        if (withDepartment) {
            row.department = q.value(6).toInt();
            row.departmentText = q.value(7).toString();
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::span<const NamedQuery> NetworkLists::queries()
{
    return kQueries;
}

std::vector<int> NetworkLists::Hosts(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmReteIn");
    Database::exec(q, QStringLiteral("qryFrmReteIn"));
    std::vector<int> hosts;
    while (q.next())
        hosts.push_back(q.value(0).toInt());
    return hosts;
}

std::vector<NetworkLists::Choice> NetworkLists::Families(Database &db)
{
    QSqlQuery q = prepare(db, "cmb_GroupScale");
    return choices(q, "cmb_GroupScale");
}

std::vector<NetworkLists::Choice> NetworkLists::Models(Database &db, ScaleFamily family)
{
    QSqlQuery q = prepare(db, "cmb_TipoScale");
    q.bindValue(QStringLiteral(":CodGroupScale"), stored(family));
    return choices(q, "cmb_TipoScale");
}

std::vector<NetworkLists::Choice> NetworkLists::StoreDepartments(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmReteRep_Reparti");
    return choices(q, "qryFrmReteRep_Reparti");
}

int NetworkLists::CountStoreDepartments(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmRete_CountReparti");
    return Database::scalar(q, QStringLiteral("qryFrmRete_CountReparti")).toInt();
}

std::vector<NetworkLists::ScaleRow> NetworkLists::NetworkTree(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmReteTree");
    return scales(q, "qryFrmReteTree");
}

// The flag fReparto on the scale decides here, not the link table, so code that writes or removes
// links has to keep that flag in step.
std::vector<NetworkLists::ScaleRow> NetworkLists::UnassignedScales(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmReteRep_TreeDaAssoc");
    return scales(q, "qryFrmReteRep_TreeDaAssoc");
}

// EXISTS lists each scale once even if several link rows match. A scale with a null machine
// department never appears, since the comparison with null is not true.
std::vector<NetworkLists::ScaleRow> NetworkLists::LinkedScales(Database &db, int department)
{
    QSqlQuery q = prepare(db, "qryFrmReteRep_TreeAssoc");
    q.bindValue(QStringLiteral(":CodReparto"), department);
    return scales(q, "qryFrmReteRep_TreeAssoc");
}

// Joins from the link rows, so a machine department linked to two store departments is listed
// under each of them.
std::vector<NetworkLists::ScaleRow> NetworkLists::LinkedSummary(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmReteRep_TreeRiepilogo");
    return scales(q, "qryFrmReteRep_TreeRiepilogo");
}

} // namespace ulvo::departments
