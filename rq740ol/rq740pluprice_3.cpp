/*
 * Writes price changes as list entries. Adding and checking build the entry through the same
 * helper, so a check judges exactly the texts that would be sent.
 */
#include "rq740ol/rq740pluprice_3.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
constexpr char16_t k6[] = u"000000";
const QString kFile = QStringLiteral("Command.003");

QStringList Entry(int PluNum, int P1, int P2, int P3)
{
    // The product code and the three prices share one mask; their order here is the column order
    // of the record.
    return {FieldText::Masked(PluNum, k6), FieldText::Masked(P1, k6), FieldText::Masked(P2, k6),
            FieldText::Masked(P3, k6)};
}
} // namespace

Rq740PluPrice_3::Rq740PluPrice_3()
    : ListRecord(QStringLiteral("03"), kFile, 4)
{
}

void Rq740PluPrice_3::AddPluPrice(int PluNum, int P1, int P2, int P3)
{
    AddEntry(Entry(PluNum, P1, P2, P3));
}

// Static, so a sender can check before any list is open.
void Rq740PluPrice_3::CheckPluPrice(int PluNum, int P1, int P2, int P3)
{
    CheckEntry(QStringLiteral("03"), kFile, Entry(PluNum, P1, P2, P3));
}

void Rq740PluPrice_3::OpenPluPrice(int iRep, int iMax, int fMode)
{
    OpenList(DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL), iMax, fMode);
}

void Rq740PluPrice_3::SendPluPrice(int iAct)
{
    SendList(iAct);
}

} // namespace rq740ol
