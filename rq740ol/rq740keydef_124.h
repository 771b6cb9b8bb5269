#pragma once
#include "rq740ol/singleorder.h"

#include <QList>
#include <QString>

#include <optional>

namespace rq740ol {

// Record 124: the key layout of a scale keyboard.
// "Com-File\Command.124"; format "CSV LEADING CMDinHEADER 1". Header: |124|
// One line per key added, in ascending editor key number from 1:
// | #  | field              | written                                 |
// |----|--------------------|-----------------------------------------|
// | 1  | scale              | `McId`                                  |
// | 2  | position           | the scale's key position (ScaleKey)     |
// | 3  | function           | `KeyFn`; 210 for "000" (no function)    |
// | 4  | function flag      | 0 for "000", else 2                     |
// | 5  | product            | `NumPlu`                                |
// | 6  | operator           | `NumOper`                               |
// | 7  | tare               | `NumTara`                               |
// | 8  | machine department | `NumRep`                                |
// | 9  | area               | the scale's keyboard area (ScaleKey)    |
// | 10 | panel              | `CodPannello`                           |
// | 11 | constant           | 1                                       |
// The object makes its job the only one of the job list when it is created;
// the send writes the command file alone.
class Rq740KeyDef_124 : public SingleOrder
{
public:
    Rq740KeyDef_124();

    void AddKeyDefFull(int McId, int KeyPos, const QString &KeyFn, int NumPlu, int NumOper, int NumRep,
                       int NumTara, int CodPannello);
    void OpenKeyDef(int iMax, int iTipoTast);
    void SendKeyDef();

    // Where the scale finds editor key `key` of a keyboard of type `type`
    // (TipoTast 0 to 6); position and area 0 for any other type.
    struct ScaleKey
    {
        int position = 0;
        int area = 0;
    };
    static ScaleKey MapKey(int type, int key);

private:
    QList<std::optional<QStringList>> m_keys;  // by editor key number; none before an open
    int m_type = 0;
};

} // namespace rq740ol
