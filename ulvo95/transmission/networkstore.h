#pragma once
// The scale networks as their editor holds them (one network with its 32
// slots), their numbers, the checks before a save, the save and the delete
// in one transaction each, the links of machine departments to store
// departments and the keys of the assignment trees. No window: the network
// editor and the assignment window call these.
#include "dbaccess/database.h"
#include "ulvo95/core/enums.h"
#include "dbaccess/namedqueries.h"

#include <QString>

#include <array>
#include <optional>
#include <span>

namespace ulvo::transmission {

struct NetworkSlot
{
    bool ticked = false;
    int role = -1;               // 0 master, 1 slave, -1 none chosen
    QString scaleNumber;         // the box's text
    QString description;
    QString machineDepartment;   // the box's text; empty is "none" (-1)
};

struct NetworkRecord
{
    static constexpr int kSlots = 32;

    std::optional<int> storedHost;  // the stored row's IdHostRete; empty for a new network
    QString hostNumber;             // the host box: only a new network takes it
    QString description;
    QString family;                 // the family's code as text; empty while none is chosen
    QString model;                  // the model's code as text
    bool transaction = false;       // "Collezione Scontrino"
    bool dataSecurity = false;      // "Sicurezza Dati"
    LinkType link = LinkType::Serial;  // the link option, in the editor's order
    QString com, baud, echo;
    QString tcpAddress, tcpPort, tcpNode;
    QString udpAddress, udpPort, udpNode;
    QString modem;
    std::array<NetworkSlot, kSlots> slot;  // by slot index; slot 0 is the master
};

// What a save stores of the link, by link type.
struct StoredLink
{
    QString typeRete;
    QString ipAdd;
    QString idPort;
    QString nodeId;
};

namespace NetworkStore {

std::span<const NamedQuery> queries();

// The leading number of a text, 0 when it starts with none ("0", "00", "a": 0).
int NumericValue(const QString &text);

// Largest host number plus 1; 1 for no network.
int NewCodice(Database &db);
// Above every scale number of the table and of the record's boxes (numbers
// proposed since the last save are not stored yet); 1 when there is none.
int NewCodiceScale(Database &db, const NetworkRecord &shown);

// A new network: NewCodice, serial link on COM1, 1200, NOECHO, no family,
// the master slot ticked as "Master" with NewCodiceScale and machine
// department "0".
NetworkRecord NewRecord(Database &db);
// The link option chosen: a TCP choice always proposes port 3001.
void ChooseLink(NetworkRecord &record, LinkType link);
StoredLink LinkOf(const NetworkRecord &record);
// The stored network with its scales; std::nullopt when there is none.
std::optional<NetworkRecord> LoadRecord(Database &db, int host);

// The VELDRA family wants a machine department other than empty or 0 in
// every ticked slot; every other family passes.
bool CheckMachineDepartments(const NetworkRecord &record);

// The message that refuses the port of a network reached by TCP or UDP
// (typeRete "TCP" or "UDP"): a whole number from 1 to 65535, named as its
// box "ID Porta"; empty when it passes or the link has no port.
QString PortRefusal(const QString &typeRete, const QString &port);

// Checks the record, then in one transaction writes the network row (a new
// one from the host box, a stored one under its stored number), replaces its
// scale rows, drops its links, and sets the receipt-collection switch. Every
// statement is keyed on the network's own number, bound. Returns that number.
// Throws ulvo::Error with the user's text: the VELDRA rule; a host number
// outside 1 to 9999; a port PortRefusal refuses; a ticked slot whose scale number is not a number or
// whose machine department is not -1 (empty) or 0 to 99 within the box's
// length (both naming the slot); any database refusal (a duplicate host or
// scale number among them) as "Non è possibile salvare i dati con questo
// formato", with nothing written.
int SaveRecord(Database &db, const NetworkRecord &record);
// The network's links, scales and row in one transaction; false, with
// nothing deleted, when the database refuses.
bool DeleteRecord(Database &db, int host);

// The close road's link queries, in one transaction: the scales of machine
// department 0 are linked to department 0, the common products; links of
// department 0 to a machine department no scale has any more go, the others
// stay.
void RunLinkQueries(Database &db);

// The assignment window: whether a store department may take a machine
// department of this network (all of its links lie in networks of one
// family); the link and its unlinking, each in one transaction.
bool FamilyMatches(Database &db, int host, int department);
enum class AssignResult { Assigned, FamilyMismatch };
AssignResult Assign(Database &db, int host, int machineDepartment, int department);
void Unlink(Database &db, int host, int machineDepartment);

// Keys of the assignment trees: numbers as four digits (host and machine
// department 0 to 9999). A network node "/0001", or "/0001-1" when it stands
// for the scales without machine department; a machine department node
// "//00010003".
QString NetworkKey(int host, int machineDepartment);
QString MachineKey(int host, int machineDepartment);
bool IsAssignableKey(const QString &key);
bool IsNetworkKey(const QString &key);
int HostOfKey(const QString &key);
int MachineDeptOfKey(const QString &key);

} // namespace NetworkStore

} // namespace ulvo::transmission
