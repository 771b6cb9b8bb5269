#pragma once
// List: the open enters the job (appended with fMode 0, a new job list
// otherwise) and sizes the list to iMax entries; entries are kept in memory;
// the send writes the header with the department and every entry, a never
// added one as empty fields, then runs the driver only with iAct 1.
#include "rq740ol/streamrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

class ListRecord : public StreamRecord
{
protected:
    // columns: the texts of one entry, one field each.
    ListRecord(const QString &recordCode, const QString &fileName, qsizetype columns);

    // Throws Error, with nothing written, for an iMax below 1 or when the
    // batch being built already holds this file (see AddSoleJob).
    void OpenList(int department, int iMax, int fMode);
    // Throws Error beyond the iMax entries, or before the open, and
    // RefusedRecord for an entry wider than its fields (CheckEntry).
    void AddEntry(const QStringList &texts);
    // RefusedRecord when a field of the entry is wider than the scale holds
    // (the record layout's widths), naming the row and the field.
    static void CheckEntry(const QString &recordCode, const QString &fileName, const QStringList &texts);
    void SendList(int iAct);

private:
    QString m_recordCode;
    QString m_fileName;
    qsizetype m_columns;
    int m_department = 0;
    std::optional<QList<QStringList>> m_entries;
    qsizetype m_added = 0;
};

} // namespace rq740ol
