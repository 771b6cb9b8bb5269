/*
 * Stores label formats by code and writes them out as fixed-width rows of fields for either scale
 * family. AddLabel fills the slots, OpenLabel sets how many field groups a row has, and both sends
 * pass through SendFormats, which differs by family only in file name, department and orientation.
 * The field count is read at send time and applies to all formats, so it must be set before
 * sending, not before adding.
 */
#include "rq740ol/rq740labelform_53.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {

constexpr int kLayoutLength = 13;  // X1, X2, Y1, Y2 (three digits each) and the font letter
constexpr int kClosingGroup = 25;
const QString kTwoDigits = QStringLiteral("00");
const QString kNoPosition = QStringLiteral("00000");
const QString kNoFont = QStringLiteral("D");

// The user formats, one block of ten codes per printing orientation.
struct Block
{
    int first;
    const char *veldraOrientation;
};
// SendFormats uses these codes directly as indexes into m_formats, so the last code of a block,
// now 59, must stay below the array's 61 entries.
const Block kBlocks[] = {{10, "0"}, {30, "90"}, {50, "180"}};
constexpr int kBlockSize = 10;

// A message code as decimal text, whatever the machine's locale.
int MessageCode(const QString &text)
{
    // Surrounding blanks are accepted, but an empty text is an error, not code 0.
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("Record 53: il codice messaggio \"%1\" non è un numero intero").arg(text));
    return code;
}

// Has the same six fields as a filled group (number, four positions, font), which keeps the later
// fields in their columns.
QStringList EmptyGroup(int number)
{
    return {QString::number(number), kNoPosition, kNoPosition, kNoPosition, kNoPosition, kNoFont};
}

} // namespace

struct Rq740LabelForm_53::Send
{
    QString fileName;
    ScaleFamily family;
};

Rq740LabelForm_53::Rq740LabelForm_53()
    : SingleOrder(QStringLiteral("53"))
{
}

void Rq740LabelForm_53::AddLabel(int iMsgId, const QString &sCd1, const QString &sCd2, const QString &sCd3,
                                 const QString &sMsgVal)
{
    if (iMsgId < 0 || iMsgId >= int(m_formats.size()))
        throw Error(QStringLiteral("Record 53: formato %1 fuori tabella").arg(iMsgId));
    const std::array<int, 3> messages{MessageCode(sCd1), MessageCode(sCd2), MessageCode(sCd3)};
    // Any code from 0 to 60 is stored, but only those inside kBlocks are written: a format added
    // as 20 never reaches the file. A second add for a code replaces the first.
    m_formats[std::size_t(iMsgId)] = Format{true, messages, sMsgVal};
}

void Rq740LabelForm_53::OpenLabel(int iNum)
{
    // Formats already stored are kept; only the width of the rows changes.
    m_fieldCount = iNum;
}

void Rq740LabelForm_53::SendLabel(int iRep)
{
    SendFormats(Send{QStringLiteral("Command.053"), ScaleFamily::KL}, iRep);
}

void Rq740LabelForm_53::SendLabelVELDRA(int iRep)
{
    SendFormats(Send{QStringLiteral("CommandVEL.053"), ScaleFamily::VELDRA}, iRep);
}

void Rq740LabelForm_53::SendFormats(const Send &send, int iRep)
{
    QList<QStringList> records;
    for (const Block &block : kBlocks) {
        for (int code = block.first; code < block.first + kBlockSize; ++code) {
            const Format &format = m_formats[std::size_t(code)];
            // Both branches below must give the same number of fields. With a field count of 2, a
            // present format has 1 + 3 + 12 + 6 + 2 = 24, and an absent one 1 + 3 + 18 + 2 = 24.
            QStringList fields{FieldText::Masked(code, kTwoDigits)};
            if (format.present) {
                for (const int message : format.messages)
                    fields.append(FieldText::Masked(message, kTwoDigits));
                for (int k = 1; k <= m_fieldCount; ++k) {
                    // Pieces are taken by position: a short layout gives short or empty pieces.
                    const qsizetype at = qsizetype(k - 1) * kLayoutLength;
                    fields.append(QString::number(k));
                    // In the piece "010050020080B" the offsets 0, 3, 6 and 9 give "01000",
                    // "05000", "02000" and "08000", and offset 12 gives the font "B". The second
                    // piece starts at character 13.
                    for (int offset = 0; offset < 12; offset += 3)
                        fields.append(format.layout.mid(at + offset, 3) + kTwoDigits);
                    fields.append(format.layout.mid(at + 12, 1));
                }
                fields += EmptyGroup(kClosingGroup);
                fields.append(send.family == ScaleFamily::VELDRA ? QString::fromLatin1(block.veldraOrientation)
                                                                  : QStringLiteral("0"));
            } else {
                fields += {kTwoDigits, kTwoDigits, kTwoDigits};
                // Runs one time more than the field count, the extra group taking the place of the
                // closing group of a present format.
                for (int group = 0; group <= m_fieldCount; ++group)
                    fields += EmptyGroup(group == 9 ? 2 : 1);
                fields.append(QStringLiteral("0"));
            }
            fields.append(QStringLiteral("1"));
            records.append(fields);
        }
    }
    SendOrder(send.fileName, DepartmentCode::ForTableSend(iRep, send.family), records);
}

} // namespace rq740ol
