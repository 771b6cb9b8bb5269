#pragma once
#include "rq740ol/propertyrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

// Record 43: the barcode formats of the KL and VELDRA families, code 0 the
// receipt barcode, 1 to 9 the label barcodes.
// "Com-File\Command.043" (KL), "Com-File\CommandVEL.043" (VELDRA); format "CSV LEADING CMDinHEADER 1 2".
// Header: |43|,|department|   (-1: 900 KL, 898 VELDRA; 0 stays 0)
// | # | field        | property     | never updated |
// |---|--------------|--------------|---------------|
// | 1 | barcode code | `CodBarCode` | the slot n    |
// | 2 | barcode type | `TypeBarCode`| 0             |
// | 3 | mask         | `Value`      | 0             |
// | 4 | print target | `ReceiptCnt` | 0             |
// Updates fill slots 0 to iMax; the send writes every slot. The open enters
// the job; the command file is written only at the send.
//
// The same object also writes the driver's "Barcode.ctl": one 13-character
// entry a line for entries 1 to iMax, "000000000000C" where none was set.
class Rq740BarCode_43 : public PropertyRecord
{
public:
    Rq740BarCode_43();

    void CodBarCode(int value);
    void TypeBarCode(int value);
    void Value(const QString &value);
    void ReceiptCnt(int value);
    void Add();
    void Update();
    void OpenBarCode(int iMax, int fMode, int iRep = -1);
    void OpenBarCodeVELDRA(int iMax, int fMode, int iRep = -1);
    void SendBarCode(int iAct);

    void OpenBarCode_File(int iMax);
    void Add_File(int idx, const QString &sBarcode);
    void Close_File();

private:
    void Open(const QString &fileName, int department, int iMax, int fMode);

    int m_slot = 0;
    int m_department = 0;
    // Record 43: slots 0 to iMax, empty until updated.
    std::optional<QList<std::optional<QStringList>>> m_slots;
    // "Barcode.ctl": entries 0 to iMax, entry 0 never written.
    std::optional<QStringList> m_fileEntries;
};

} // namespace rq740ol
