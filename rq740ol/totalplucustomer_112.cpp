/*
 * Sends enquiry 112 through TotalReader, NewEnquiry first and then one AddDept per department, and
 * fills the record from each answer line in the column order ReadValues follows.
 */
#include "rq740ol/totalplucustomer_112.h"

namespace rq740ol {

TotalPluCustomer_112::TotalPluCustomer_112()
    : TotalReader(QStringLiteral("112"), QStringLiteral("Totalcom.112"), QStringLiteral("Total.112"))
{
}

void TotalPluCustomer_112::NewEnquiry()
{
    TotalReader::NewEnquiry(std::nullopt);
}

void TotalPluCustomer_112::AddDept(int iDept)
{
    AddRequest({QString::number(iDept)});
}

void TotalPluCustomer_112::ReadValues(ResultFields &f)
{
    f.Code(m.CodReparto);
    f.Code(m.CodPlu);
    f.Code(m.BCodCustomer);
    m.z.Read(f);
}

} // namespace rq740ol
