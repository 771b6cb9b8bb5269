#pragma once
// Keyboard configurations in TabTastiera: a named key assignment for one
// keyboard type, one row per key position that was given a function. The
// list the open dialog shows, the rows of one configuration, the store that
// replaces a configuration, and the lists of the editor and the send dialog.
#include "dbaccess/database.h"
#include "dbaccess/namedqueries.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace ulvo::scambo::keyboard {

// The setting of one key position; an empty KeyFn: no function given since
// the layout was set up (not stored).
struct KeySetting
{
    int KeyPos = 0;
    QString KeyFn;
    int NumPlu = 0;
    int NumOper = 0;
    int NumTara = 0;
    int NumRep = 0;
    int CodPannello = 0;

    bool operator==(const KeySetting &) const = default;
};

// One stored configuration as the open dialog lists it.
struct StoredConfig
{
    int TipoTast = 0;
    QString NomeConfig;
    QString Descr;
};

// An entry of a list: its text and the value it stands for.
struct ListEntry
{
    QString text;
    int value = 0;
};

// A scale as a send names it: its own name (its network's when it has
// none) and its family's.
struct NamedScale
{
    QString name;
    QString family;
};

namespace KeyboardStore {

std::span<const NamedQuery> queries();

// DefKey_Open: every stored configuration.
std::vector<StoredConfig> Configurations(Database &db);
// DefKey_Load: the rows of one configuration, in ascending position; a Null
// panel code reads as 0.
std::vector<KeySetting> Load(Database &db, int type, const QString &name);
// Replaces the stored configuration (type, name) with the settings that have
// a function, positions 1 to the type's key count, in one transaction: a
// failure keeps what was stored and throws DbError.
void Save(Database &db, int type, const QString &name, std::span<const KeySetting> settings);

// DefKey_Machines: the KL and SERIE R scales, text and scale identifier.
std::vector<ListEntry> Machines(Database &db);
// DefKey_Scale: the scale id of the network; none when the network has no
// such scale.
std::optional<NamedScale> Scale(Database &db, int id);
// qryFrmCarcassaOnLine: the Preset carcasses as panel entries, "Id - NumCarcassa".
std::vector<ListEntry> Panels(Database &db);

} // namespace KeyboardStore

// Registers the saved queries of the keyboard definition.
void registerQueries(NamedQueries &registry);

} // namespace ulvo::scambo::keyboard
