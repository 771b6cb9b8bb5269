#include "ulvo95/products/newplu.h"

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

PluColumnValues NewPlu::columns(qint32 codPlu)
{
    m_rules.SetNewCode(codPlu);
    m_rules.readCode(m_record);
    return PluStore::addedCodeColumns(m_record) + m_others;
}

} // namespace ulvo::products
