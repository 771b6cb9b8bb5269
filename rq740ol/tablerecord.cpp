/*
 * Collects a table of texts in memory and writes it whole in one send. OpenTable sizes the table
 * and must come first, StoreEntry replaces entries, and SendTable turns them into lines for
 * SendOrder. The table is kept after a send, so it can be changed and sent again.
 */
#include "rq740ol/tablerecord.h"

#include "rq740ol/error.h"

namespace rq740ol {

TableRecord::TableRecord(const QString &recordCode, const QStringList &substitutes, bool departmentInRecords)
    : SingleOrder(recordCode)
    , m_substitutes(substitutes)
    , m_departmentInRecords(departmentInRecords)
{
}

void TableRecord::OpenTable(int iDef, int iMax)
{
    if (iMax < 0)
        throw Error(QStringLiteral("Record %1: tabella di %2 elementi").arg(RecordCode()).arg(iMax + 1));
    // Ids are list indexes, hence iMax + 1 entries. Each starts with one empty text per
    // substitute, so an id never stored is still written in full. A new open drops the old
    // entries.
    m_entries = QList<QStringList>(iMax + 1, QStringList(m_substitutes.size()));
    m_iDef = iDef;
}

void TableRecord::StoreEntry(int id, const QStringList &texts)
{
    if (!m_entries || id < 0 || id >= m_entries->size())
        throw Error(QStringLiteral("Record %1: codice %2 fuori tabella").arg(RecordCode()).arg(id));
    // SendTable pairs text i with substitute i, so the two counts must match.
    Q_ASSERT(texts.size() == m_substitutes.size());
    (*m_entries)[id] = texts;
}

void TableRecord::SendTable(const Send &send, int iRep, bool writeJob)
{
    if (!m_entries)
        throw Error(QStringLiteral("Record %1: tabella non aperta").arg(RecordCode()));
    const int department = DepartmentCode::ForTableSend(iRep, send.family);
    const int last = int(m_entries->size()) - 1;
    QList<QStringList> records;
    // With iDef 0, an offset of 1 and iMax 3, ids 1, 2 and 3 are written. The sum is made in 64
    // bits so that it cannot overflow an int.
    for (long long id = qint64(m_iDef) + send.firstIdOffset; id <= last; ++id) {
        if (id < 0)
            throw Error(QStringLiteral("Record %1: codice %2 fuori tabella").arg(RecordCode()).arg(id));
        QStringList fields{QString::number(id)};
        const QStringList &texts = (*m_entries)[qsizetype(id)];
        for (qsizetype i = 0; i < texts.size(); ++i)
            fields.append(texts[i].isEmpty() ? m_substitutes[i] : texts[i]);
        if (m_departmentInRecords)
            fields.append(QString::number(department));
        records.append(fields);
    }
    SendOrder(send.fileName, m_departmentInRecords ? std::nullopt : std::optional<int>(department), records,
              writeJob);
}

} // namespace rq740ol
