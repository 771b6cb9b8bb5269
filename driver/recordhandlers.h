#pragma once
// What the simulator does with each record it knows, keyed by record code.
// A record the library learns gets a row here (and its layout in the shared
// record layouts) in the same change.
#include "driver/jobreader.h"
#include "driver/simulatorstore.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace vx {

// Applies one checked job to the store; returns the status lines to report,
// or throws StoreError.
using ApplyJob = std::function<QStringList(SimulatorStore &, const ReceivedJob &)>;

struct RecordHandler
{
    QString code;
    ApplyJob apply;
};

const RecordHandler *FindHandler(QStringView code);

// The family a command file belongs to by its name ("CommandVEL.049": VELDRA);
// empty for a name the families do not use.
QString FamilyOf(const QString &fileName);

} // namespace vx
