/*
 * Collects the functions assigned to the keys of one keyboard and sends them as one record per
 * key. OpenKeyDef comes first, as it sets both the number of slots and the keyboard type;
 * AddKeyDefFull then translates the editor's key number with MapKey and stores the finished
 * fields; SendKeyDef gathers the filled slots. The type is applied when a key is added, not when
 * it is sent.
 */
#include "rq740ol/rq740keydef_124.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

const QString kFileName = QStringLiteral("Command.124");
const QString kNoFunction = QStringLiteral("000");
const QString kNoFunctionOnScale = QStringLiteral("210");

// Keyboard types by the keyboard editor's numbering.
enum KeyboardType { KlC64 = 0, KlA64 = 1, KlD = 2, KlB = 3, KlC128 = 4, R117 = 5, R45 = 6 };

// The keys from 128 of the R keyboards: eight rows of sixteen numbers, of
// which the first thirteen are keys, numbered column by column.
int PanelPosition(int key)
{
    // Key 146 is 18 past 128, so row 1 and column 2, which gives position 8 * 2 + 1 + 1 = 18. Key
    // 252, in row 7 and column 12, gives the highest position, 104. Columns 13 to 15 hold no keys
    // and give 0.
    const int row = (key - 128) / 16;
    const int column = (key - 128) % 16;
    return column <= 12 ? 8 * column + row + 1 : 0;
}

} // namespace

Rq740KeyDef_124::Rq740KeyDef_124()
    : SingleOrder(QStringLiteral("124"))
{
    WriteJobNow(kFileName);
}

Rq740KeyDef_124::ScaleKey Rq740KeyDef_124::MapKey(int type, int key)
{
    switch (type) {
    case KlC64:
    case KlC128:
        // The second area starts counting from 1 again: key 127 is position 127 of area 1, key 128
        // is position 1 of area 4.
        return key <= 127 ? ScaleKey{key, 1} : ScaleKey{key - 127, 4};
    case KlA64:
        // Same scheme with the break at 70: key 71 becomes position 1 of area 4.
        return key <= 70 ? ScaleKey{key, 3} : ScaleKey{key - 70, 4};
    case KlD:
    case KlB:
        return ScaleKey{key, 2};
    case R117:
    case R45:
        if (key <= 127)
            return ScaleKey{key, type == R117 ? 10 : 11};
        // From 128 on, both R types share area 12; only the lower keys have an area of their own
        // per type.
        return ScaleKey{PanelPosition(key), 12};
    default:
        return ScaleKey{};
    }
}

void Rq740KeyDef_124::OpenKeyDef(int iMax, int iTipoTast)
{
    if (iMax < 0)
        throw Error(QStringLiteral("Record 124: tastiera di %1 tasti").arg(iMax + 1));
    // Replaces the slots, dropping keys added earlier. There is one slot more than iMax so that
    // the editor's key number can serve directly as the index.
    m_keys = QList<std::optional<QStringList>>(iMax + 1);
    m_type = iTipoTast;
}

void Rq740KeyDef_124::AddKeyDefFull(int McId, int KeyPos, const QString &KeyFn, int NumPlu, int NumOper,
                                    int NumRep, int NumTara, int CodPannello)
{
    // Before the first OpenKeyDef the list is empty, so any key is refused here.
    if (KeyPos < 0 || KeyPos >= m_keys.size())
        throw Error(QStringLiteral("Record 124: tasto %1 fuori tastiera").arg(KeyPos));
    const bool none = KeyFn == kNoFunction;
    const ScaleKey scaleKey = MapKey(m_type, KeyPos);
    // The list order is the field order of the record, which differs from the parameter order: the
    // tare comes before the department. Adding the same key twice keeps the later entry.
    m_keys[KeyPos] = QStringList{QString::number(McId),
                                    QString::number(scaleKey.position),
                                    none ? kNoFunctionOnScale : KeyFn,
                                    none ? QStringLiteral("0") : QStringLiteral("2"),
                                    QString::number(NumPlu),
                                    QString::number(NumOper),
                                    QString::number(NumTara),
                                    QString::number(NumRep),
                                    QString::number(scaleKey.area),
                                    QString::number(CodPannello),
                                    QStringLiteral("1")};
}

void Rq740KeyDef_124::SendKeyDef()
{
    QList<QStringList> records;
    // Key 0 is no key of the scale.
    for (qsizetype key = 1; key < m_keys.size(); ++key) {
        if (const std::optional<QStringList> &line = m_keys.at(key))
            records.append(*line);
    }
    SendOrder(kFileName, std::nullopt, records, false);
}

} // namespace rq740ol
