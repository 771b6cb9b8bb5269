#include "driver/simulator.h"

#include "driver/companionlog.h"
#include "driver/jobreader.h"
#include "driver/recordhandlers.h"
#include "driver/simulatorstore.h"
#include "platform/cp1252.h"
#include "platform/filenames.h"

#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <cstdlib>

namespace vx {

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;

bool WriteStatus(const QString &folder, const QString &first, const QStringList &messages)
{
    QString text = first + QStringLiteral("\r\n");
    for (const QString &line : messages)
        text += line + QStringLiteral("\r\n");
    QSaveFile file(platform::FileNames::resolve(folder, QStringLiteral("Status.Log")));
    return file.open(QIODevice::WriteOnly) && file.write(platform::Cp1252::encode(text)) >= 0 && file.commit();
}

int Refuse(const QString &folder, const QString &reason)
{
    WriteStatus(folder, QStringLiteral("ERR,1"), {reason});
    return kExitRefused;
}

// The fault asked for, if any; the file is used once.
QString TakeFault(const QString &folder)
{
    QFile file(platform::FileNames::resolve(folder, QStringLiteral("simulator.fault")));
    if (!file.exists())
        return QString();
    QString fault;
    if (file.open(QIODevice::ReadOnly))
        fault = QString::fromUtf8(file.readAll()).simplified().section(QLatin1Char(' '), 0, 0).toLower();
    file.close();
    file.remove();
    return fault;
}

} // namespace

int RunRelay(const QString &folder)
{
    AppendCompanionLog(folder, QStringLiteral("Vx_Relay"));
    const QString fault = TakeFault(folder);
    if (fault == QLatin1String("fail"))
        return Refuse(folder, QStringLiteral("Guasto simulato: comunicazione con le bilance non riuscita"));
    if (fault == QLatin1String("no-status"))
        return kExitOk;
    if (fault == QLatin1String("hang")) {
        for (;;)
            QThread::sleep(60);
    }
    if (fault == QLatin1String("crash"))
        std::abort();
    if (!fault.isEmpty())
        return Refuse(folder, QStringLiteral("simulator.fault: guasto sconosciuto \"%1\"").arg(fault));

    JobReader reader(folder);
    const auto jobs = reader.Read();
    if (!jobs)
        return Refuse(folder, reader.Error());
    for (const ReceivedJob &job : *jobs) {
        if (!FindHandler(job.RecordCode()))
            return Refuse(folder, QStringLiteral("%1: record %2 non gestito dal simulatore")
                                      .arg(job.commandPath, job.RecordCode()));
    }
    QStringList messages;
    try {
        SimulatorStore store(folder);
        store.Begin();
        try {
            for (const ReceivedJob &job : *jobs)
                messages += FindHandler(job.RecordCode())->apply(store, job);
            store.Commit();
        } catch (...) {
            store.Rollback();
            throw;
        }
    } catch (const StoreError &e) {
        return Refuse(folder, e.message());
    }
    if (!WriteStatus(folder, QStringLiteral("OK,0"), messages))
        return kExitRefused;
    return kExitOk;
}

int Dump(const QString &folder, QTextStream &out)
{
    try {
        SimulatorStore store(folder);
        for (const QString &line : store.Dump())
            out << line << '\n';
    } catch (const StoreError &e) {
        out << e.message() << '\n';
        return kExitRefused;
    }
    return kExitOk;
}

} // namespace vx
