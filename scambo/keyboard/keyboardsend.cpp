/*
 * Turns a stored keyboard configuration into one key definition record and sends it to one scale.
 * SendKeyboard runs the job inside a SenderRun: it opens the record, adds a definition per stored
 * row, sends it and logs the outcome with the text SentTo builds.
 */
#include "scambo/keyboard/keyboardsend.h"

#include "resources/strings/ids/scambo.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/rq740keydef_124.h"
#include "scambo/keyboard/keyboardstore.h"
#include "scambo/keyboard/keylayout.h"

#include <optional>
#include <vector>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::scambo;

// What the send's log row says first: the scale, its family, the
// configuration and how many keys it holds (none: the scale keeps none).
QString SentTo(Database &db, const QString &name, int scaleId, std::size_t keys)
{
    const QString held = keys == 0 ? LoadResString(kStrKeyboardNoKey)
        : keys == 1                ? LoadResString(kStrKeyboardOneKey)
                                   : LoadResString(kStrKeyboardKeys).arg(keys);
    // The four texts go into one arg call, so a "%1" inside a name is not taken for a placeholder.
    if (const std::optional<NamedScale> scale = KeyboardStore::Scale(db, scaleId))
        return LoadResString(kStrKeyboardScale).arg(scaleId).arg(scale->name, scale->family, name, held);
    return LoadResString(kStrKeyboardUnknownScale).arg(scaleId).arg(name, held);
}

} // namespace

transmission::SendResult SendKeyboard(Database &db, int type, const QString &name, int scaleId, const transmission::Progress &progress)
{
    transmission::SenderRun run(db, progress, kStrJobKeyboard);
    return run.run([&] {
        run.job(kStrJobKeyboard);
        rq740ol::Rq740KeyDef_124 record;
        // The record is new for each call, so no keys of an earlier scale remain in it.
        record.OpenKeyDef(KeyCount(type), type);
        const std::vector<KeySetting> keys = KeyboardStore::Load(db, type, name);
        for (const KeySetting &key : keys) {
            // NumRep comes before NumTara here, the reverse of KeySetting; both are int, so the
            // compiler would not notice a swap.
            record.AddKeyDefFull(scaleId, key.KeyPos, key.KeyFn, key.NumPlu, key.NumOper, key.NumRep, key.NumTara,
                                 key.CodPannello);
        }
        record.SendKeyDef();
        run.logged(record, SentTo(db, name, scaleId, keys.size()));
    });
}

} // namespace ulvo::scambo::keyboard
