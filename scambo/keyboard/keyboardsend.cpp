#include "scambo/keyboard/keyboardsend.h"

#include "resources/strings/ids/scambo.h"
#include "rq740ol/rq740keydef_124.h"
#include "scambo/keyboard/keyboardstore.h"
#include "scambo/keyboard/keylayout.h"

#include <vector>

namespace ulvo::scambo::keyboard {

namespace {

using namespace ulvo::strings::scambo;

} // namespace

transmission::SendResult SendKeyboard(Database &db, int type, const QString &name, int scaleId, const transmission::Progress &progress)
{
    transmission::SenderRun run(db, progress, kStrJobKeyboard);
    return run.run([&] {
        run.job(kStrJobKeyboard);
        rq740ol::Rq740KeyDef_124 record;
        record.OpenKeyDef(KeyCount(type), type);
        const std::vector<KeySetting> keys = KeyboardStore::Load(db, type, name);
        for (const KeySetting &key : keys) {
            record.AddKeyDefFull(scaleId, key.KeyPos, key.KeyFn, key.NumPlu, key.NumOper, key.NumRep, key.NumTara,
                                 key.CodPannello);
        }
        record.SendKeyDef();
        run.logged(record);
    });
}

} // namespace ulvo::scambo::keyboard
