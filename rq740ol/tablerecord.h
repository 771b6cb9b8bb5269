#pragma once
// Table: a table of ids 0 to iMax, each holding the texts of one entry, that
// a send writes whole (ids iDef to iMax) as the only job of the job list and
// sends at once. A record class gives its code, the texts of an entry with
// what an empty one is written as, and its sends (file, family, first id).
#include "rq740ol/departmentcode.h"
#include "rq740ol/singleorder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

class TableRecord : public SingleOrder
{
public:
    struct Send
    {
        QString fileName;         // "Command.049"
        ScaleFamily family;       // gives the code written for all departments (-1)
        int firstIdOffset = 0;    // ids written from iDef + this
    };

protected:
    // substitutes: one per text of an entry, written when that text is
    // empty (a never-added id included). departmentInRecords: the department
    // is the last field of every line instead of the header's second field.
    TableRecord(const QString &recordCode, const QStringList &substitutes, bool departmentInRecords = false);

    void OpenTable(int iDef, int iMax);
    // Replaces the entry of id; throws Error outside 0 to iMax or before an open.
    void StoreEntry(int id, const QStringList &texts);
    // writeJob false: the job list stays as the class wrote it when created.
    void SendTable(const Send &send, int iRep, bool writeJob = true);

private:
    QStringList m_substitutes;
    bool m_departmentInRecords;
    std::optional<QList<QStringList>> m_entries;
    int m_iDef = 0;
};

} // namespace rq740ol
