/*
 * Collects barcode formats in a table indexed by code and writes it as a record 43 command file,
 * or collects shortened barcodes and writes them to a control file. For the record, an open sizes
 * the table, the setters and Update fill slots, and the send writes them. For the control file,
 * OpenBarCode_File, Add_File and Close_File play the same parts. Opening either table discards the
 * other, so the two sequences cannot be interleaved on one object.
 */
#include "rq740ol/rq740barcode_43.h"

#include "rq740ol/controlfile.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

enum Field { Code = 1, Type, Mask, Target };

const QString kControlFile = QStringLiteral("Barcode.ctl");
const QString kNoEntry = QStringLiteral("000000000000C");
const QString kEntryEnd = QStringLiteral("000000C");
constexpr int kEntryPrefix = 6;

QString OutOfRange(int index)
{
    return QStringLiteral("Record 43: codice %1 fuori tabella").arg(index);
}

} // namespace

Rq740BarCode_43::Rq740BarCode_43()
    : PropertyRecord(QStringLiteral("43"), {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                            QStringLiteral("0")})
{
}

void Rq740BarCode_43::CodBarCode(int value)
{
    SetField(Code, QString::number(value));
    // Update picks its slot by this number, not by the field text, so the code must be set first;
    // after Add alone the row would go to slot 0.
    m_slot = value;
}

void Rq740BarCode_43::TypeBarCode(int value)
{
    SetField(Type, QString::number(value));
}

void Rq740BarCode_43::Value(const QString &value)
{
    SetField(Mask, value);
}

void Rq740BarCode_43::ReceiptCnt(int value)
{
    SetField(Target, QString::number(value));
}

void Rq740BarCode_43::Add()
{
    NewRecord();
    m_slot = 0;
}

void Rq740BarCode_43::Update()
{
    // A table opened with iMax 9 has slots 0 to 9, so code 10 throws, as does an Update with no
    // open table. A second Update of one code replaces the first.
    if (!m_slots || m_slot < 0 || m_slot >= m_slots->size())
        throw Error(OutOfRange(m_slot));
    (*m_slots)[m_slot] = Fields();
}

void Rq740BarCode_43::OpenBarCode(int iMax, int fMode, int iRep)
{
    Open(QStringLiteral("Command.043"), DepartmentCode::ForTableSend(iRep, ScaleFamily::KL), iMax, fMode);
}

void Rq740BarCode_43::OpenBarCodeVELDRA(int iMax, int fMode, int iRep)
{
    Open(QStringLiteral("CommandVEL.043"), DepartmentCode::ForTableSend(iRep, ScaleFamily::VELDRA), iMax, fMode);
}

void Rq740BarCode_43::Open(const QString &fileName, int department, int iMax, int fMode)
{
    if (iMax < 0)
        throw Error(OutOfRange(iMax));
    AddJob(fileName, fMode);
    m_department = department;
    m_slots = QList<std::optional<QStringList>>(iMax + 1);
    m_fileEntries.reset();
}

void Rq740BarCode_43::SendBarCode(int iAct)
{
    if (!m_slots)
        throw Error(QStringLiteral("Record 43: tabella non aperta"));
    // Every line is checked before the file is created.
    QByteArray lines;
    // A slot without an update still yields a row with its own number, so iMax 9 gives ten rows
    // however few were set.
    for (int n = 0; n < m_slots->size(); ++n) {
        const std::optional<QStringList> &slot = m_slots->at(n);
        lines += File().RecordLine(slot ? *slot
                                        : QStringList{QString::number(n), QStringLiteral("0"), QStringLiteral("0"),
                                                      QStringLiteral("0")});
    }
    StartFile(m_department);
    File().Write(lines);
    SendStream(iAct);
}

void Rq740BarCode_43::OpenBarCode_File(int iMax)
{
    if (iMax < 0)
        throw Error(OutOfRange(iMax));
    m_fileEntries = QStringList(iMax + 1, kNoEntry);
    m_slots.reset();
}

void Rq740BarCode_43::Add_File(int idx, const QString &sBarcode)
{
    if (!m_fileEntries || idx < 0 || idx >= m_fileEntries->size())
        throw Error(OutOfRange(idx));
    // Only the first six characters of the barcode are kept: "2112345678901" becomes
    // "211234000000C".
    const QString entry = sBarcode.left(kEntryPrefix) + kEntryEnd;
    // One entry a line: a line break would add entries.
    if (entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n')))
        throw Error(QStringLiteral("Barcode.ctl: il barcode \"%1\" contiene un a capo").arg(sBarcode));
    (*m_fileEntries)[idx] = entry;
}

void Rq740BarCode_43::Close_File()
{
    ControlFile file(kControlFile);
    if (m_fileEntries) {
        // Entry 0 exists only so that idx can index the list directly; iMax 3 writes entries 1 to
        // 3. With no open list the file is committed without lines.
        for (qsizetype idx = 1; idx < m_fileEntries->size(); ++idx)
            file.WriteLine(m_fileEntries->at(idx));
    }
    file.Commit();
}

} // namespace rq740ol
