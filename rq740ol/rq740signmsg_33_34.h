#pragma once
#include "rq740ol/singleorder.h"

#include <QString>

namespace rq740ol {

// Records 33 and 34: the receipt header and trailer, in one file.
// "Com-File\Command.334" (KL), "Com-File\CommandVEL.334" (VELDRA); format "CSV NO 1" (no header line).
// | line | 1 code | 2 department                     | 3 text           |
// |------|--------|----------------------------------|------------------|
// | 1    | 33     | -1: 900 KL, 898 VELDRA; else iRep | the header text  |
// | 2    | 34     | the same                          | the trailer text |
class Rq740SignMsg_33_34 : public SingleOrder
{
public:
    Rq740SignMsg_33_34();

    void OpenSignMsg();
    void SendSignMsg(const QString &sV1, const QString &sV2, int iRep = -1);
    void SendSignMsgVELDRA(const QString &sV1, const QString &sV2, int iRep = -1);

private:
    void Send(const QString &fileName, int department, const QString &header, const QString &trailer);
};

} // namespace rq740ol
