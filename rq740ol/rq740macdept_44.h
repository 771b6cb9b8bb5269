#pragma once
#include "rq740ol/streamrecord.h"

#include <QStringList>

#include <optional>

namespace rq740ol {

// Record 44: the names of the machine departments of each host.
// "Com-File\Command.044"; format "CSV LEADING CMDinHEADER 1".
// Header: |44|
// | # | field              | written                           |
// |---|--------------------|-----------------------------------|
// | 1 | host               | host + 900                        |
// | 2 | machine department | decimal                           |
// | 3 | name               | as given; a single blank if empty |
// The open writes the header and closes the file; each UpdateMacDept appends
// the lines of one host (iDef to iMax), so nothing stays open between calls.
class Rq740MacDept_44 : public StreamRecord
{
public:
    Rq740MacDept_44();

    void OpenMacDept(int iMode);
    // A new host: the names of the previous one are dropped.
    void NewMacDept(int iDt, int iDef, int iMax);
    // Throws Error outside 0 to iMax, or before NewMacDept.
    void AddMacDept(int iMsgId, const QString &fMsgVal);
    void UpdateMacDept();
    void SendMacDept(int sMode);

private:
    int m_host = 0;
    int m_iDef = 0;
    std::optional<QStringList> m_names;
};

} // namespace rq740ol
