/*
 * Stores the networks with their scales and the links between machine departments and store
 * departments. Rows become a NetworkRecord of texts in LoadRecord, and SaveRecord checks those
 * texts and writes them back in one transaction, replacing the network's scales and dropping its
 * links. Assign and Unlink then set or remove single links, and RunLinkQueries maintains the links
 * of the common department. A link and the fReparto mark on the scales of its machine department
 * describe the same fact, so the code that changes one changes the other. The key functions at the
 * end pack host and machine department into text whose length tells what kind of entry it is.
 */
#include "ulvo95/transmission/networkstore.h"

#include "resources/strings/ids/departments.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740environment.h"
#include "rq740ol/scalefamily.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/fieldcheck.h"
#include "ulvo95/core/transcoll.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/core/savefailure.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace ulvo::transmission {

namespace {

using namespace ulvo::strings::departments;
using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;

// Four digits at most, which is the width NetworkKey writes and HostOfKey reads back. A higher
// limit would need wider keys.
constexpr int kMaxHost = 9999;
constexpr int kMaxScale = 32767;
// The largest value the two-character box of VELDRA can hold. The other families are held to one
// digit by the length check in checkedSlots.
constexpr int kMaxMachineDepartment = 99;
constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;

// The insert and the update of Rete use the same placeholders, so bindNetwork serves both; a
// column added to one belongs in the other and in bindNetwork. The scale insert sets fReparto to
// 0, which is right because SaveRecord removes the network's links in the same transaction.
const NamedQuery kQueries[] = {
    {"qryFrmRete_MaxHost", "SELECT MAX(IdHostRete) AS Massimo FROM Rete"},
    {"qryFrmRete_MaxScale", "SELECT MAX(IdScale) AS Massimo FROM \"Rete-Scale\""},
    {"qryFrmRete_Load",
     "SELECT IdHostRete, DesRete, CodGroupScale, CodTipoScale, \"Transaction\", DataSecurity, TypeRete, Com, BAUD, "
     "ECHO, IPAdd, IDPort, NODE_ID FROM Rete WHERE IdHostRete = :IdHostRete"},
    {"qryTbsReteScaleIn",
     "SELECT IdSlave, \"master-slave\", IdScale, DesScale, IdReparto_Scale FROM \"Rete-Scale\" "
     "WHERE IdHostRete = :IdHostRete ORDER BY IdSlave"},
    {"qryFrmRete_Insert",
     "INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale, \"Transaction\", DataSecurity, TypeRete, "
     "Com, BAUD, ECHO, IPAdd, IDPort, NODE_ID, fEdit, LastEdit) VALUES (:IdHostRete, :DesRete, :CodGroupScale, "
     ":CodTipoScale, :Transaction, :DataSecurity, :TypeRete, :Com, :BAUD, :ECHO, :IPAdd, :IDPort, :NODE_ID, 1, "
     ":LastEdit)"},
    {"qryFrmRete_Update",
     "UPDATE Rete SET DesRete = :DesRete, CodGroupScale = :CodGroupScale, CodTipoScale = :CodTipoScale, "
     "\"Transaction\" = :Transaction, DataSecurity = :DataSecurity, TypeRete = :TypeRete, Com = :Com, BAUD = :BAUD, "
     "ECHO = :ECHO, IPAdd = :IPAdd, IDPort = :IDPort, NODE_ID = :NODE_ID, fEdit = 1, LastEdit = :LastEdit "
     "WHERE IdHostRete = :IdHostRete"},
    {"qryFrmRete_DeleteScales", "DELETE FROM \"Rete-Scale\" WHERE IdHostRete = :IdHostRete"},
    {"qryFrmRete_InsertScale",
     "INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, \"master-slave\", DesScale, IdReparto_Scale, "
     "fReparto) VALUES (:IdScale, :IdHostRete, :IdSlave, :Role, :DesScale, :IdReparto_Scale, 0)"},
    {"qryFrmRete_DeleteLinks", "DELETE FROM \"Rete-Reparto\" WHERE IdHostrete = :IdHostRete"},
    {"qryFrmRete_Delete", "DELETE FROM Rete WHERE IdHostRete = :IdHostRete"},
    // The common department: machine department 0 of every network serves
    // store department 0. These run at every close of the network editor,
    // changed or not, so only links of a network that is gone go: a link of
    // department 0 without a scale in machine department 0 still sends the
    // common products to that network, and the user cannot make it again here
    // (department 0 is never offered for assignment). Saving the network drops
    // its links, this one too.
    {"qryFrmReteRep_DelRepCom",
     "DELETE FROM \"Rete-Reparto\" WHERE CodReparto = 0 AND NOT EXISTS (SELECT 1 FROM Rete r "
     "WHERE r.IdHostRete = \"Rete-Reparto\".IdHostrete)"},
    {"qryFrmReteRep_InsRepCom",
     "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
     "SELECT DISTINCT 0, s.IdHostRete, 0 FROM \"Rete-Scale\" s WHERE s.IdReparto_Scale = 0 "
     "AND NOT EXISTS (SELECT 1 FROM \"Rete-Reparto\" rr WHERE rr.IdHostrete = s.IdHostRete "
     "AND rr.IdReparto_Scale = 0)"},
    {"qryFrmReteRep_UpdRepCom",
     "UPDATE \"Rete-Scale\" SET fReparto = 1 WHERE IdReparto_Scale = 0 AND EXISTS (SELECT 1 FROM \"Rete-Reparto\" rr "
     "WHERE rr.IdHostrete = \"Rete-Scale\".IdHostRete AND rr.IdReparto_Scale = 0)"},
    // The assignment window.
    {"qryFrmReteRep_ReteGroup", "SELECT CodGroupScale FROM Rete WHERE IdHostRete = :IdHostRete"},
    {"qryFrmReteRep_RepGroup",
     "SELECT r.CodGroupScale FROM \"Rete-Reparto\" rr JOIN Rete r ON r.IdHostRete = rr.IdHostrete "
     "WHERE rr.CodReparto = :CodReparto"},
    {"qryFrmReteRep_Assign",
     "INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) "
     "VALUES (:CodReparto, :IdHostRete, :IdReparto_Scale)"},
    {"qryFrmReteRep_Unlink",
     "DELETE FROM \"Rete-Reparto\" WHERE IdHostrete = :IdHostRete AND IdReparto_Scale = :IdReparto_Scale"},
    {"qryFrmReteRep_SetLinked",
     "UPDATE \"Rete-Scale\" SET fReparto = :fReparto "
     "WHERE IdHostRete = :IdHostRete AND IdReparto_Scale = :IdReparto_Scale"},
};

QSqlQuery prepare(Database &db, const char *name)
{
    return db.prepare(QString::fromLatin1(name));
}

void run(QSqlQuery &q, const char *name)
{
    Database::exec(q, QString::fromLatin1(name));
}

// For statements whose one placeholder is :IdHostRete. It opens no transaction of its own, so
// callers that run several in a row wrap them in one.
void runKeyed(Database &db, const char *name, int host)
{
    QSqlQuery q = prepare(db, name);
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    run(q, name);
}

// The strict reading of a box: the whole trimmed text must be a number. " 12 " gives 12, while
// "12a", "+5" and an empty text give nothing. A number too large for int passes the pattern but
// fails in toInt, and gives nothing as well. NumericValue is the lenient counterpart.
std::optional<int> wholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Names a slot for error messages. Slots count from 0 inside and from 1 for the user, so slot 1 is
// shown as 2.
QString slotName(int slot)
{
    return slot == 0 ? LoadResString(kStrMasterSlot) : LoadResString(kStrSlot).arg(slot + 1);
}

// Machine-department box length by family: two characters for VELDRA.
int boxLength(const QString &family)
{
    const rq740ol::ScaleFamily code = rq740ol::scaleFamilyOf(NetworkStore::NumericValue(family));
    return code == rq740ol::ScaleFamily::VELDRA ? 2 : 1;
}

// A ticked slot after its texts have been turned into numbers, ready to be bound. A
// machineDepartment of -1 means the box was blank.
struct CheckedSlot
{
    int slot, scale, role, machineDepartment;
    QString description;
};

// Converts the ticked slots and throws at the first bad one. Unticked slots are passed over
// unchecked, so whatever their boxes hold neither blocks a save nor gets stored.
std::vector<CheckedSlot> checkedSlots(const NetworkRecord &record)
{
    std::vector<CheckedSlot> checked;
    const int length = boxLength(record.family);
    for (int i = 0; i < NetworkRecord::kSlots; ++i) {
        const NetworkSlot &slot = record.slot[std::size_t(i)];
        if (!slot.ticked)
            continue;
        const std::optional<int> scale = wholeNumber(slot.scaleNumber);
        if (!scale || *scale < 0 || *scale > kMaxScale)
            throw Error(LoadResString(kStrScaleNotNumber).arg(slotName(i), slot.scaleNumber));
        // A blank box is stored as -1, and LoadRecord turns -1 back into a blank box. A typed "-1"
        // is refused below, so the value can come from a blank box alone.
        int department = -1;
        if (!slot.machineDepartment.trimmed().isEmpty()) {
            const std::optional<int> value = wholeNumber(slot.machineDepartment);
            // The length counts besides the value: with a one-character box "07" is refused
            // although 7 would be in range, and so is "12". For VELDRA both pass.
            if (!value || *value < 0 || *value > kMaxMachineDepartment || slot.machineDepartment.trimmed().size() > length)
                throw Error(LoadResString(kStrMachineDepartment)
                                .arg(slotName(i), slot.machineDepartment)
                                .arg(length == 2 ? kMaxMachineDepartment : 9));
            department = *value;
        }
        // The index in the record is kept because it becomes IdSlave, and LoadRecord uses that to
        // put the scale back into the same slot.
        checked.push_back({i, *scale, slot.role, department, slot.description});
    }
    return checked;
}

// Text columns hold the empty text, never NULL, for an empty box.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Binds the record for either the insert or the update. The address, port and node come from
// LinkOf and so belong to the chosen link, while Com, BAUD and ECHO are stored whatever the link
// is. SaveRecord has already refused a family or model that is not a number, so the fallback to 0
// does not come into play there.
void bindNetwork(QSqlQuery &q, const NetworkRecord &record, int host)
{
    const StoredLink link = NetworkStore::LinkOf(record);
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    q.bindValue(QStringLiteral(":DesRete"), text(record.description));
    q.bindValue(QStringLiteral(":CodGroupScale"), wholeNumber(record.family).value_or(0));
    q.bindValue(QStringLiteral(":CodTipoScale"), wholeNumber(record.model).value_or(0));
    q.bindValue(QStringLiteral(":Transaction"), record.transaction ? 1 : 0);
    q.bindValue(QStringLiteral(":DataSecurity"), record.dataSecurity ? 1 : 0);
    q.bindValue(QStringLiteral(":TypeRete"), text(link.typeRete));
    q.bindValue(QStringLiteral(":Com"), text(record.com));
    q.bindValue(QStringLiteral(":BAUD"), text(record.baud));
    q.bindValue(QStringLiteral(":ECHO"), text(record.echo));
    q.bindValue(QStringLiteral(":IPAdd"), text(link.ipAdd));
    q.bindValue(QStringLiteral(":IDPort"), text(link.idPort));
    q.bindValue(QStringLiteral(":NODE_ID"), text(link.nodeId));
    q.bindValue(QStringLiteral(":LastEdit"), UlvoConstant::DbDateTime(QDateTime::currentDateTime()));
}

// Marks all scales of the network that share the machine department, since a link belongs to the
// department and not to a single scale. It leaves the link row itself alone and is called inside
// the transaction that changes that row.
void setLinked(Database &db, int host, int machineDepartment, bool linked)
{
    QSqlQuery q = prepare(db, "qryFrmReteRep_SetLinked");
    q.bindValue(QStringLiteral(":fReparto"), linked ? 1 : 0);
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    q.bindValue(QStringLiteral(":IdReparto_Scale"), machineDepartment);
    run(q, "qryFrmReteRep_SetLinked");
}

// Pads with zeros on the left, 12 giving "0012". The width is a minimum, so a longer number would
// not be cut and would shift the positions the key readers rely on.
QString fourDigits(int value)
{
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

} // namespace

std::span<const NamedQuery> NetworkStore::queries()
{
    return kQueries;
}

// Reads the number at the start of a text and ignores the rest: "12abc" gives 12. Text without a
// leading number gives 0, and so does one that overflows int, so 0 cannot be told from an
// unreadable box. Use wholeNumber where that matters.
int NetworkStore::NumericValue(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*([-+]?[0-9]+)"));
    const QRegularExpressionMatch match = leading.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// One above the highest stored number, or 1 for an empty table, where MAX is NULL. Gaps are not
// filled: with 1, 2 and 7 stored the answer is 8. Nothing is reserved, so the number is a proposal
// until the record is saved.
int NetworkStore::NewCodice(Database &db)
{
    QSqlQuery q = prepare(db, "qryFrmRete_MaxHost");
    const QVariant max = Database::scalar(q, QStringLiteral("qryFrmRete_MaxHost"));
    return max.isNull() ? 1 : max.toInt() + 1;
}

// Looks at the numbers in the boxes as well as the stored ones, because scales added in the window
// are not in the table yet. With 12 stored and 13 already shown, the next is 14; from the table
// alone a second new scale would get 13 again. The maximum is taken over all networks, and
// unticked slots with a number count too.
int NetworkStore::NewCodiceScale(Database &db, const NetworkRecord &shown)
{
    QSqlQuery q = prepare(db, "qryFrmRete_MaxScale");
    const QVariant max = Database::scalar(q, QStringLiteral("qryFrmRete_MaxScale"));
    int highest = max.isNull() ? -1 : max.toInt();
    for (const NetworkSlot &slot : shown.slot) {
        if (!slot.scaleNumber.isEmpty())
            highest = std::max(highest, NumericValue(slot.scaleNumber));
    }
    return highest < 0 ? 1 : highest + 1;
}

// Prepares a record with one scale, the master in slot 0. storedHost is not set here, which is
// what makes SaveRecord insert the network and take its number from the host box.
NetworkRecord NetworkStore::NewRecord(Database &db)
{
    NetworkRecord record;
    record.hostNumber = QString::number(NewCodice(db));
    record.com = QStringLiteral("COM1");
    record.baud = QStringLiteral("1200");
    record.echo = QStringLiteral("NOECHO");
    for (NetworkSlot &slot : record.slot)
        slot.machineDepartment = QStringLiteral("0");
    NetworkSlot &master = record.slot[0];
    master.ticked = true;
    master.role = 0;
    master.scaleNumber = QString::number(NewCodiceScale(db, record));
    return record;
}

// Meant for a choice made by the user: picking TCP puts the port back to 3001 even over a typed
// one. LoadRecord sets the link directly instead, so a stored port is kept.
void NetworkStore::ChooseLink(NetworkRecord &record, LinkType link)
{
    record.link = link;
    if (link == LinkType::Tcp)
        record.tcpPort = QStringLiteral("3001");
}

// Picks the boxes that belong to the chosen link, which is why text left in the boxes of another
// link is not stored. A modem's text travels in the address field, and a serial link leaves
// address, port and node empty.
StoredLink NetworkStore::LinkOf(const NetworkRecord &record)
{
    switch (record.link) {
    case LinkType::Tcp:
        return {linkTypeCode(record.link), record.tcpAddress, record.tcpPort, record.tcpNode};
    case LinkType::Udp:
        return {linkTypeCode(record.link), record.udpAddress, record.udpPort, record.udpNode};
    case LinkType::Modem:
        return {linkTypeCode(record.link), record.modem, QString(), QString()};
    case LinkType::Serial:
        break;
    }
    return {linkTypeCode(LinkType::Serial), QString(), QString(), QString()};
}

// Gives nothing when the network does not exist. Otherwise it fills the boxes of the stored link
// type, the reverse of LinkOf; for a type that is none of TCP, UDP or modem the record keeps its
// initial link.
std::optional<NetworkRecord> NetworkStore::LoadRecord(Database &db, int host)
{
    QSqlQuery q = prepare(db, "qryFrmRete_Load");
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    run(q, "qryFrmRete_Load");
    if (!q.next())
        return std::nullopt;
    NetworkRecord record;
    // Marks the record as stored, so that saving it updates this row and disregards the host box.
    record.storedHost = host;
    record.hostNumber = QString::number(host);
    record.description = q.value(1).toString();
    record.family = q.value(2).toString();
    record.model = q.value(3).toString();
    record.transaction = q.value(4).toInt() != 0;
    record.dataSecurity = q.value(5).toInt() != 0;
    record.com = q.value(7).toString();
    record.baud = q.value(8).toString();
    record.echo = q.value(9).toString();
    const std::optional<LinkType> type = linkTypeFromCode(q.value(6).toString());
    const QString address = q.value(10).toString();
    const QString port = q.value(11).toString();
    const QString node = q.value(12).toString();
    if (type == LinkType::Tcp) {
        record.link = LinkType::Tcp;
        record.tcpAddress = address;
        record.tcpPort = port;
        record.tcpNode = node;
    } else if (type == LinkType::Udp) {
        record.link = LinkType::Udp;
        record.udpAddress = address;
        record.udpPort = port;
        record.udpNode = node;
    } else if (type == LinkType::Modem) {
        record.link = LinkType::Modem;
        record.modem = address;
    }
    QSqlQuery s = prepare(db, "qryTbsReteScaleIn");
    s.bindValue(QStringLiteral(":IdHostRete"), host);
    run(s, "qryTbsReteScaleIn");
    // Slots without a stored scale show department 0, as in NewRecord. Rows found below overwrite
    // it.
    for (NetworkSlot &slot : record.slot)
        slot.machineDepartment = QStringLiteral("0");
    while (s.next()) {
        const int index = s.value(0).toInt();
        // The slot number comes from the table and is used as an array index, so a value outside
        // the record is passed over.
        if (index < 0 || index >= NetworkRecord::kSlots)
            continue;
        NetworkSlot &slot = record.slot[std::size_t(index)];
        slot.ticked = true;
        slot.role = s.value(1).toInt();
        slot.scaleNumber = s.value(2).toString();
        slot.description = s.value(3).toString();
        const int department = s.value(4).toInt();
        slot.machineDepartment = department == -1 ? QString() : QString::number(department);
    }
    return record;
}

// For VELDRA a ticked scale needs a machine department other than 0; a blank box, "0", "00" and
// text without a leading number all fail. Other families pass without a look at the slots.
bool NetworkStore::CheckMachineDepartments(const NetworkRecord &record)
{
    if (rq740ol::scaleFamilyOf(NumericValue(record.family)) != rq740ol::ScaleFamily::VELDRA)
        return true;
    return std::none_of(record.slot.begin(), record.slot.end(), [](const NetworkSlot &slot) {
        return slot.ticked && (slot.machineDepartment.trimmed().isEmpty() || NumericValue(slot.machineDepartment) == 0);
    });
}

// An empty result means the port is accepted or the link type uses none; otherwise it is the
// message to show. SaveRecord and the network rebuild both ask here, so the two apply the same
// rule to a port.
QString NetworkStore::PortRefusal(const QString &typeRete, const QString &port)
{
    // The driver dials a TCP or UDP network at its port.
    if (typeRete != linkTypeCode(LinkType::Tcp) && typeRete != linkTypeCode(LinkType::Udp))
        return {};
    return FieldCheck::wholeRangeRefusal(LoadResString(kStrPort), port, kMinPort, kMaxPort);
}

// Checks everything that can be checked without writing, then replaces the network in one
// transaction and returns its host number. The scales and links are deleted and not merged, so
// after a save the departments of this network have to be linked again, even if nothing about its
// scales changed.
int NetworkStore::SaveRecord(Database &db, const NetworkRecord &record)
{
    if (!CheckMachineDepartments(record))
        throw Error(LoadResString(kStrVeldraZero));
    // A stored network keeps its number: the host box counts for a new one only.
    int host = 0;
    if (record.storedHost) {
        host = *record.storedHost;
    } else {
        const std::optional<int> typed = wholeNumber(record.hostNumber);
        if (!typed || *typed < 1 || *typed > kMaxHost)
            throw Error(LoadResString(kStrHostRange).arg(record.hostNumber));
        host = *typed;
    }
    const StoredLink link = LinkOf(record);
    if (QString refused = PortRefusal(link.typeRete, link.idPort); !refused.isEmpty())
        throw Error(refused);
    const std::vector<CheckedSlot> scales = checkedSlots(record);
    // Checked ahead of the transaction because bindNetwork would otherwise store 0 for a family or
    // model that is blank or not a number.
    if (!wholeNumber(record.family) || !wholeNumber(record.model))
        throw Error(LoadResString(kStrCannotSave));
    try {
        DbTransaction transaction(db);
        const char *write = record.storedHost ? "qryFrmRete_Update" : "qryFrmRete_Insert";
        QSqlQuery q = prepare(db, write);
        bindNetwork(q, record, host);
        run(q, write);
        // An UPDATE that matches no row is no SQL error. Without this check a network deleted in
        // the meantime would get scale rows but no row in Rete. The DbError thrown here is turned
        // into an Error by the handler below.
        if (record.storedHost && q.numRowsAffected() != 1)
            throw DbError(QString::fromLatin1(write), QStringLiteral("no row %1").arg(host));
        // The old rows go first, so that scales no longer ticked disappear and a scale moved to
        // another slot does not meet its own former row.
        runKeyed(db, "qryFrmRete_DeleteScales", host);
        for (const CheckedSlot &slot : scales) {
            QSqlQuery s = prepare(db, "qryFrmRete_InsertScale");
            s.bindValue(QStringLiteral(":IdScale"), slot.scale);
            s.bindValue(QStringLiteral(":IdHostRete"), host);
            s.bindValue(QStringLiteral(":IdSlave"), slot.slot);
            s.bindValue(QStringLiteral(":Role"), slot.role);
            s.bindValue(QStringLiteral(":DesScale"), text(slot.description));
            s.bindValue(QStringLiteral(":IdReparto_Scale"), slot.machineDepartment);
            run(s, "qryFrmRete_InsertScale");
        }
        // The new scales may sit in other machine departments than the old links name. Dropping
        // the links also agrees with the fReparto of 0 just written for each scale.
        runKeyed(db, "qryFrmRete_DeleteLinks", host);
        transaction.commit();
    } catch (const DbError &e) {
        throw Error(SaveFailure(e), e.detail());
    }
    // Runs after the commit and outside the try block, so the value is taken from the saved
    // tables, and a failure here does not undo the save.
    rq740ol::Rq740Environment::TransColl(ulvo::GetTransColl(db));
    return host;
}

// Removes the rows that refer to the network before the network itself, in one transaction. A
// database failure is logged and reported as false, not thrown. A host number that does not exist
// deletes nothing and still gives true.
bool NetworkStore::DeleteRecord(Database &db, int host)
{
    try {
        DbTransaction transaction(db);
        runKeyed(db, "qryFrmRete_DeleteLinks", host);
        runKeyed(db, "qryFrmRete_DeleteScales", host);
        runKeyed(db, "qryFrmRete_Delete", host);
        transaction.commit();
    } catch (const DbError &e) {
        qWarning("%s", qPrintable(e.detail()));
        return false;
    }
    return true;
}

// The order matters: links of networks that are gone are removed, missing links for machine
// department 0 are added, and the last statement marks the scales that have such a link, so it has
// to see the ones just added. Repeating the run adds no second link. A failure is not caught here
// and reaches the caller.
void NetworkStore::RunLinkQueries(Database &db)
{
    DbTransaction transaction(db);
    for (const char *name : {"qryFrmReteRep_DelRepCom", "qryFrmReteRep_InsRepCom", "qryFrmReteRep_UpdRepCom"}) {
        QSqlQuery q = prepare(db, name);
        run(q, name);
    }
    transaction.commit();
}

// Compares the network's family with that of a network the department is already linked to. A
// department without links matches any family, so its first link decides. Looking at one linked
// network is enough as long as links are made through Assign, which refuses a second family.
bool NetworkStore::FamilyMatches(Database &db, int host, int department)
{
    QSqlQuery network = prepare(db, "qryFrmReteRep_ReteGroup");
    network.bindValue(QStringLiteral(":IdHostRete"), host);
    const QVariant family = Database::scalar(network, QStringLiteral("qryFrmReteRep_ReteGroup"));
    QSqlQuery linked = prepare(db, "qryFrmReteRep_RepGroup");
    linked.bindValue(QStringLiteral(":CodReparto"), department);
    const QVariant linkedFamily = Database::scalar(linked, QStringLiteral("qryFrmReteRep_RepGroup"));
    return linkedFamily.isNull() || linkedFamily.toInt() == family.toInt();
}

// Checks and writes in one transaction, so the link and the mark on the scales are stored
// together. On a family mismatch it returns before the first write and without a commit; a
// database failure leaves by exception.
NetworkStore::AssignResult NetworkStore::Assign(Database &db, int host, int machineDepartment, int department)
{
    DbTransaction transaction(db);
    if (!FamilyMatches(db, host, department))
        return AssignResult::FamilyMismatch;
    QSqlQuery q = prepare(db, "qryFrmReteRep_Assign");
    q.bindValue(QStringLiteral(":CodReparto"), department);
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    q.bindValue(QStringLiteral(":IdReparto_Scale"), machineDepartment);
    run(q, "qryFrmReteRep_Assign");
    setLinked(db, host, machineDepartment, true);
    transaction.commit();
    return AssignResult::Assigned;
}

// The counterpart of Assign. It removes whatever link the machine department of this network has,
// without asking for the store department, and clears the mark in the same transaction.
void NetworkStore::Unlink(Database &db, int host, int machineDepartment)
{
    DbTransaction transaction(db);
    QSqlQuery q = prepare(db, "qryFrmReteRep_Unlink");
    q.bindValue(QStringLiteral(":IdHostRete"), host);
    q.bindValue(QStringLiteral(":IdReparto_Scale"), machineDepartment);
    run(q, "qryFrmReteRep_Unlink");
    setLinked(db, host, machineDepartment, false);
    transaction.commit();
}

// Host 12 gives "/0012", five characters, or "/0012-1", seven characters, when the machine
// department is -1, the stored form of a blank box. The length is what the tests below go by.
QString NetworkStore::NetworkKey(int host, int machineDepartment)
{
    return QLatin1Char('/') + fourDigits(host) + (machineDepartment == -1 ? QStringLiteral("-1") : QString());
}

// Puts a second slash before the network key and the machine department after it: host 12 and
// department 3 give "//00120003", ten characters. The extra slash moves the host digits one place
// to the right, which HostOfKey allows for.
QString NetworkStore::MachineKey(int host, int machineDepartment)
{
    return QLatin1Char('/') + NetworkKey(host, machineDepartment) + fourDigits(machineDepartment);
}

// Ten characters are a machine department, seven a network entry with department -1. A plain
// network key of five characters stands for no single department and is turned down.
bool NetworkStore::IsAssignableKey(const QString &key)
{
    return key.size() == 10 || key.size() == 7;
}

bool NetworkStore::IsNetworkKey(const QString &key)
{
    return key.size() == 5 || key.size() == 7;
}

// In "/0012-1" the host starts at position 1, in "//00120003" at position 2; both give 12. The
// padded digits of a machine key hold no minus sign, so finding "-1" is enough to tell the two
// apart.
int NetworkStore::HostOfKey(const QString &key)
{
    return key.contains(QStringLiteral("-1")) ? key.mid(1, 4).toInt() : key.mid(2, 4).toInt();
}

// Reads the four digits after the host in a machine key, so "//00120003" gives 3. The
// seven-character form has no such digits and stands for -1, the value Assign and Unlink expect
// for it.
int NetworkStore::MachineDeptOfKey(const QString &key)
{
    return key.contains(QStringLiteral("-1")) ? -1 : key.mid(6, 4).toInt();
}

} // namespace ulvo::transmission
