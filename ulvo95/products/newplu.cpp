#include "ulvo95/products/newplu.h"

#include "ulvo95/products/pluinputs.h"
#include "ulvo95/products/plustore.h"

namespace ulvo::products {

NewPlu::NewPlu(Database &db, ScaleFamily family)
    : m_rules(db, m_inputs, PluFamily::of(family), PluDepartment{})
{
    m_inputs.fNewRecord = true;
    m_rules.SetDefaults(0);
    m_record = m_rules.readRecord();
    // A column the editor gives its declared default is left out: the row
    // holds the same, written faster.
    m_others = PluColumns(db).withoutDefaults(PluStore::addedOtherColumns(m_record));
}

const PluColumnValues &NewPlu::codeColumns(qint32 codPlu)
{
    m_rules.SetNewCode(codPlu);
    // The code is the row's key, given: of what SetNewCode sets only the
    // article is read back, as the save reads it (reading the code box back
    // as a number would cost as much as the row's insert).
    m_record.codPlu = codPlu;
    m_record.codArticolo = m_inputs.boxText(Box::Article);
    m_code = PluStore::addedCodeColumns(m_record);
    return m_code;
}

} // namespace ulvo::products
