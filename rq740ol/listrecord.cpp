/*
 * Collects rows of texts in memory and writes them to the command file in one go. OpenList comes
 * first: it enters the job and lays out iMax blank rows, which AddEntry fills from the front and
 * SendList streams. The optional m_entries doubles as the opened flag, and SendList leaves it set.
 */
#include "rq740ol/listrecord.h"

#include "rq740ol/error.h"
#include "rq740ol/recordlayouts.h"

namespace rq740ol {

ListRecord::ListRecord(const QString &recordCode, const QString &fileName, qsizetype columns)
    : StreamRecord(recordCode)
    , m_recordCode(recordCode)
    , m_fileName(fileName)
    , m_columns(columns)
{
}

void ListRecord::OpenList(int department, int iMax, int fMode)
{
    if (iMax < 1)
        throw Error(QStringLiteral("%1: elenco di %2 voci").arg(m_fileName).arg(iMax));
    // Before the list is replaced: when this throws, the earlier entries and their count stay as
    // they were.
    AddSoleJob(m_fileName, fMode);
    m_entries = QList<QStringList>(iMax, QStringList(m_columns));
    m_added = 0;
    m_department = department;
}

void ListRecord::AddEntry(const QStringList &texts)
{
    Q_ASSERT(texts.size() == m_columns);
    if (!m_entries)
        throw Error(QStringLiteral("%1: elenco non aperto").arg(m_fileName));
    if (m_added >= m_entries->size())
        throw Error(QStringLiteral("%1: elenco già pieno (%2 voci)").arg(m_fileName).arg(m_entries->size()));
    // Checked before the slot is taken, so after a refused entry m_added is unchanged and the next
    // one goes there.
    CheckEntry(m_recordCode, m_fileName, texts);
    (*m_entries)[m_added++] = texts;
}

void ListRecord::CheckEntry(const QString &recordCode, const QString &fileName, const QStringList &texts)
{
    const RecordLayout *layout = RecordLayouts::Find(recordCode);
    if (!layout)
        return;
    const auto field = [&](int i) { return QStringView(texts[i]); };
    if (const FieldWidth *w = RecordLayouts::FirstTooWide(*layout, texts.size(), field)) {
        const QString reason = RecordLayouts::TooWide(*w, texts[w->field]);
        // Without a usable key field the message goes straight from the file name to the reason.
        const QString row = layout->keyField >= 0 && layout->keyField < texts.size()
            ? RecordLayouts::RowName(*layout, texts[layout->keyField])
            : QString();
        throw RefusedRecord(fileName + QStringLiteral(": ") + (row.isEmpty() ? QString() : row + QStringLiteral(": "))
                                + reason,
                            reason);
    }
}

void ListRecord::SendList(int iAct)
{
    if (!m_entries)
        throw Error(QStringLiteral("%1: elenco non aperto").arg(m_fileName));
    StartFile(m_department);
    for (const QStringList &entry : std::as_const(*m_entries))
        WriteRecord(entry);
    SendStream(iAct);
}

} // namespace rq740ol
