#pragma once
#include <QString>

namespace platform {

namespace FileNames {
// The path of name inside folder: an existing file whose name differs only in
// letter case is the same file; otherwise the given spelling. name may hold
// sub-folders separated by "/" or "\" ("Com-File\Command.001"); each step is
// resolved the same way.
QString resolve(const QString &folder, const QString &name);
// Joins folder and a relative name written with "\" or "/" into a "/" path.
QString join(const QString &folder, const QString &name);
// A path as the driver writes it on its own side: folder "\" name.
QString driverJoin(const QString &folder, const QString &name);
}

} // namespace platform
