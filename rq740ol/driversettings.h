#pragma once
// The process-wide driver settings: the driver and program folders, the
// receipt-collection switch and the driver time-out. Set once through an
// Rq740Environment, which carries them as its own, and read by every object
// of the library. Nothing of the library is included here, so the claim on
// the driver folder, the writers, the runner and the status reader all stand
// on this unit and none of them on the batch runner.
#include <QString>

#include <chrono>
#include <optional>

namespace rq740ol {

class DriverSettings
{
public:
    // Keeps the driver folder and the program folder (made absolute, no
    // trailing separator) and switches TransColl off. Touches no file.
    static void SetEnvironment(const QString &sRq740, const QString &sPrg);

    static bool TransColl();
    static void TransColl(bool on);

    static QString DriverFolder();   // throws Error while no environment is set
    static QString ProgramFolder();
    static QString CommandFolderName() { return QStringLiteral("Com-File"); }
    static QString ResultFolderName() { return QStringLiteral("Rec-File"); }

    // Setting Environment/DriverTimeout (seconds, default 1800) unless a
    // time-out was set here; std::nullopt goes back to the setting. A
    // setting outside 1 to 86400 seconds, or no number, is logged and the
    // default used.
    static std::chrono::milliseconds DriverTimeout();
    struct TimeoutSetting
    {
        std::chrono::milliseconds timeout;
        QString problem;  // why the setting was refused, naming it; empty when it holds
    };
    static TimeoutSetting ReadDriverTimeout();
    static void SetDriverTimeout(std::optional<std::chrono::milliseconds> timeout);
};

} // namespace rq740ol
