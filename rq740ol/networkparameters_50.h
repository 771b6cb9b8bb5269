#pragma once
#include "rq740ol/streamrecord.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace rq740ol {

// Record 50: the carcass options of every department.
// "Com-File\Command.050"; format "CSV LEADING CMDinHEADER 1".
// Header: |50|
// | # | field                | written        |
// |---|----------------------|----------------|
// | 1 | department           | decimal        |
// | 2 | carcass on line      | "1" or "0"     |
// | 3 | carcass on receipt   | "1" or "0"     |
// | 4 | carcass counter      | "1" or "0"     |
// | 5 | shelf life           | decimal        |
// The open sizes the list for iMax departments; the send writes the
// positions 1 to iMax in order, a position never filled as an empty line.
class NetworkParameters_50 : public StreamRecord
{
public:
    NetworkParameters_50();

    // Throws Error beyond the iMax lines of the open, or before it.
    void AddNetworkParam(int iRep, bool bCarOnLine, bool bCarReceipt, bool bCarCounter, int iShelfLife);
    void OpenNetworkParam(int iMax, int fMode);
    void SendNetworkParam(int iAct);

private:
    std::optional<QList<QStringList>> m_lines;
    qsizetype m_added = 0;
};

} // namespace rq740ol
