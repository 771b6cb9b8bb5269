#pragma once
// The installation marker "Ulvo95Ins.stp" in the installation folder: one line,
// "INSTALLED" or "NOT_INSTALLED". Any other text asks the next start of ulvo95
// for the first configuration; a missing file is a broken installation.
#include <QByteArray>
#include <QString>

#include <memory>

class QLockFile;

namespace ulvo::installation {

inline constexpr char kInstallMarkerName[] = "Ulvo95Ins.stp";
// Beside the marker: held by a running ulvo95, and by the jobs that replace
// the database files, so that neither starts while the other works.
inline constexpr char kInstanceLockName[] = "Ulvo95.lock";

// Takes the instance lock of the folder; nullptr while another program
// holds it. A lock left by a program that no longer runs is taken over: one
// naming a process that is gone, and one left empty by a program stopped
// while writing it, which no process holds (after a short grace, so that a
// lock being written now is never taken). Under the lock's name only a
// regular file is a lock: anything else (a pipe, which would hold the
// reading of its owner for ever, a folder, a link, dangling or not) is
// never opened nor taken for a running program; nullptr then, and notALock
// says what stands there (NotALock). So it says why when no program holds
// the lock but it cannot be written (a full disk).
std::unique_ptr<QLockFile> takeInstanceLock(const QString &installDir, QString *notALock = nullptr);

// Why the instance lock's name of installDir holds no lock, naming the file
// and what it is; empty when it holds a regular file or nothing. Opens nothing.
QString NotALock(const QString &installDir);


// Unreadable: something that is no regular file stands under the name (a
// pipe, a device, a folder, a link leading to none of a regular file), which
// is not opened, as reading it could wait for ever; it asks for no first
// configuration either.
enum class InstallState { Missing, Installed, NotInstalled, Unreadable };

// Only the first item of the first line (up to a comma) counts, compared with
// "INSTALLED" exactly; an empty file asks for the first configuration. why:
// for Unreadable, what stands there.
InstallState readInstallMarker(const QString &installDir, QString *why = nullptr);
// The same rule on a marker's bytes: Installed or NotInstalled.
InstallState InstallMarkerState(const QByteArray &content);

// Why the settings file or the marker of installDir cannot be read without
// waiting, naming the file and what it is; empty when both can or are
// missing (the start then says what is missing in its own words).
QString UnreadableStartFile(const QString &installDir);

// Rewrites the marker whole; false when it cannot be written.
bool WriteInstallMarker(const QString &installDir, bool notInstalled);

} // namespace ulvo::installation
