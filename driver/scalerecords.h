#pragma once
// What the simulated scales of "Network.ctl" do with the records that set
// up a scale network: the clock, the network check and the per-host
// machine-department records. Each handler needs the network; the handler
// table gives the fallback for a folder without one.
#include "driver/jobreader.h"
#include "driver/simulatorstore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vx {

class NetworkDescription;

namespace ScaleRecords {

// 48: the scales of the header's group (every family) set their clocks.
QStringList SetClock(SimulatorStore &store, const ReceivedJob &job);
// 99: every host asked for lists its scales that answer in the result file;
// a host with a scale that does not answer, or unknown, fails the run.
QStringList CheckNetwork(SimulatorStore &store, const ReceivedJob &job);
// 50: the scales of each department's groups keep its carcass options.
QStringList KeepNetworkParameters(SimulatorStore &store, const ReceivedJob &job);
// 44: every scale of a host keeps the host's machine-department names.
QStringList KeepMachineDepartmentNames(SimulatorStore &store, const ReceivedJob &job);
// 71, 64, 66: every scale of a host keeps its own value, read at its slot.
QStringList KeepMachineDepartment(SimulatorStore &store, const ReceivedJob &job);
QStringList KeepScrollMessage(SimulatorStore &store, const ReceivedJob &job);
QStringList KeepTalon(SimulatorStore &store, const ReceivedJob &job);

// The scales of the host a line names in its first field (host + 900);
// throws StoreError for a host the network does not have.
std::vector<int> ScalesOfHostLine(const NetworkDescription &network, const ReceivedJob &job,
                                  const ReceivedRecord &record);
// "bilance 1, 2, 5"
QString ScaleList(const std::vector<int> &scales);

} // namespace ScaleRecords

} // namespace vx
