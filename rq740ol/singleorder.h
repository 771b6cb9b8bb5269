#pragma once
// Single order: one call writes a job list of this one job and the whole
// command file, runs the driver at once and reads its status.
#include "rq740ol/rq740object.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

class CommandFile;

class SingleOrder : public Rq740Object
{
protected:
    explicit SingleOrder(const QString &recordCode);

    // Every line is checked before anything is written. headerDepartment goes
    // into a two-field header. With writeJob false the job list is left as a
    // class wrote it at its creation. Returns !IsError().
    bool SendOrder(const QString &fileName, std::optional<int> headerDepartment, const QList<QStringList> &records,
                   bool writeJob = true);
    // The same for a record whose code depends on the family ("K36", "T36").
    bool SendOrder(CommandFile &file, std::optional<int> headerDepartment, const QList<QStringList> &records,
                   bool writeJob = true);
    // For the classes that make their job the only one when created.
    void WriteJobNow(const QString &fileName);

    const QString &RecordCode() const { return m_recordCode; }

private:
    QString m_recordCode;
};

} // namespace rq740ol
