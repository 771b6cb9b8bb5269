#pragma once
// The network the simulator plays, read from "Network.ctl" at every run: one
// simulated scale per host line and slave line, the groups a command may
// address and the hosts they belong to. Without "Network.ctl" there are no
// simulated scales and what jobs deliver is kept per family and department.
//
// What is read (lines ending in CR LF; an empty line before each group):
//   #<n> <type> <code> <second>                      a group
//   <scale> HOST <a> <b> <link ...> <YES|NO> <ON|OFF>  the host machine (KL,
//                                                    VELDRA, ZT) or a T422 machine
//   <scale> SLAVE <host> <slave>                     a machine behind the host
// The type word names the family: a driver keyword (NRX314 KL, NRT422 T422,
// VEL VELDRA, ZT ZT) or a model that "drivers.def" gives one of them.
// Store departments run to 800, so a group coded above 900 is the group of
// host code - 900; its host line names the host machine, whose slaves are
// those of the groups it leads (a T422 host group lists every machine).
// Slot of a scale: 0 for the host machine; the slave number for KL, the slave
// number - 1 for VELDRA; for ZT and T422 the order of the machines.
#include "driver/simulatorstore.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vx {

// The group code of all departments of a family: 898 VELDRA, else 900.
int AllDepartmentsCode(const QString &family);

struct SimulatedScale
{
    int id = 0;
    QString family;   // "KL", "T422", "VELDRA", "ZT"
    int host = 0;
    int slot = 0;
    QString link;     // "SER", "TCP", "UDP", "MDM"
    QString address;  // serial port, address:port, telephone number or dial-up name
};

struct ScaleGroup
{
    int number = 0;
    QString family;
    int code = 0;
    int second = 0;
    std::vector<int> scales;
};

class NetworkDescription
{
public:
    // std::nullopt when the folder holds no "Network.ctl"; throws StoreError,
    // naming line and fault, for a file the simulator cannot read.
    static std::optional<NetworkDescription> Read(const QString &folder);

    const std::vector<SimulatedScale> &Scales() const { return m_scales; }
    const SimulatedScale *Scale(int id) const;
    // The scales a group code reaches in a family, or in every family when
    // family is empty: a family's all-departments number (898 VELDRA, else
    // 900) reaches all of its scales, any other code the scales of its groups.
    std::vector<int> ScalesOfGroup(const QString &family, int code) const;
    std::vector<int> ScalesOfHost(int host) const;
    const ScaleGroup *Group(int number) const;

    // "Default.ctl" as each scale holds it: per scale every default of the
    // groups it belongs to, keyed by keyword (a later group's value wins).
    // std::nullopt without the file; throws StoreError for a malformed one.
    // Blocks of groups that "Network.ctl" no longer has are passed over.
    std::optional<std::map<int, std::vector<HeldRow>>> ReadDefaults(const QString &folder) const;

private:
    std::vector<SimulatedScale> m_scales;
    std::vector<ScaleGroup> m_groups;
};

} // namespace vx
