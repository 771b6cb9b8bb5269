/*
 * Works out the columns of a new product by running the editor's rules on plain input values,
 * without a window. The constructor prepares one base product with its defaults, and columns()
 * then changes only what depends on the code.
 */
#include "ulvo95/t422/newt422plu.h"

#include "ulvo95/t422/t422inputs.h"
#include "ulvo95/t422/t422store.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ulvo::t422 {

// The rules work on m_inputs, so that member has to stay declared before m_rules.
NewT422Plu::NewT422Plu(Database &db)
    : m_db(db)
    , m_columns(db)
    , m_rules(db, m_inputs, products::PluDepartment{})
{
    m_inputs.fNewRecord = true;
    m_rules.SetDefaults(0);
    m_record = m_rules.readRecord();
    // A column the editor gives its declared default is left out: the row
    // holds the same, written faster.
    m_others = m_columns.withoutDefaults(T422Store::addedOtherColumns(m_record, true));
}

products::PluColumnValues NewT422Plu::columns(const products::PluKey &key)
{
    if (key.codCustomer != 0) {
        QSqlQuery q = m_db.prepareSql(QStringLiteral(
            "SELECT * FROM Plu WHERE CodReparto = ? AND CodPlu = ? AND CodCustomer = 0 AND COALESCE(fSubPlu, 0) = 0"));
        q.addBindValue(key.codReparto);
        q.addBindValue(key.codPlu);
        Database::exec(q, QStringLiteral("Plu"));
        if (q.next()) {
            products::PluValues base;
            // These rules live for one statement; they only fill base from the stored row, which
            // the variant's defaults then start from.
            T422Rules(m_db, base, products::PluDepartment{}).showStored(q.record());
            products::PluValues variant;
            variant.fNewRecord = true;
            T422Rules rules(m_db, variant, products::PluDepartment{}, &base);
            rules.SetDefaults();
            // The variant window shows its base product's code, article and text.
            for (const int box : {Box::Code, Box::Article, Box::Description})
                variant.setBoxText(box, base.boxText(box));
            const T422Plu record = rules.readRecord();
            return T422Store::addedCodeColumns(record) + T422Store::addedOtherColumns(record, false);
        }
    }
    // The code goes into the inputs first, because readCode takes the code's part of m_record from
    // them. The other columns stay as the constructor left them.
    m_rules.SetNewCode(key.codPlu);
    m_rules.readCode(m_record);
    return T422Store::addedCodeColumns(m_record) + m_others;
}

} // namespace ulvo::t422
