#include "ulvo95/products/newplu.h"

#include "ulvo95/products/plustore.h"

#include <QHash>
#include <QSqlQuery>

namespace ulvo::products {

NewPlu::NewPlu(Database &db, ScaleFamily family)
    : m_rules(db, m_inputs, PluFamily::of(family), PluDepartment{})
{
    m_inputs.fNewRecord = true;
    m_rules.SetDefaults(0);
    m_record = m_rules.readRecord();
    // A column the editor gives its declared default is left out: the row
    // holds the same, written faster.
    QHash<QString, QString> declared;
    QSqlQuery info = db.execSql(QStringLiteral("PRAGMA table_info(Plu)"));
    while (info.next()) {
        if (!info.value(4).isNull())
            declared.insert(info.value(1).toString(), info.value(4).toString());
    }
    for (auto &[column, value] : PluStore::addedOtherColumns(m_record)) {
        const auto found = declared.constFind(column);
        const bool number = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double;
        bool isNumber = false;
        const bool asDeclared = found == declared.cend()
            ? value.isNull()
            : number && found->toDouble(&isNumber) == value.toDouble() && isNumber;
        if (!asDeclared)
            m_others.push_back({column, value});
    }
}

PluColumnValues NewPlu::columns(qint32 codPlu)
{
    m_rules.SetNewCode(codPlu);
    m_rules.readCode(m_record);
    return PluStore::addedCodeColumns(m_record) + m_others;
}

} // namespace ulvo::products
