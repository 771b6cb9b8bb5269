#pragma once
// The settings section and key that remember the last login, shared by the
// start-up (which writes the administrator at first configuration) and the login window.
#include <QString>

namespace ulvo::ProfileKeys {
inline QString section() { return QStringLiteral("Profile"); }
inline QString lastLogin() { return QStringLiteral("LastLogin"); }
} // namespace ulvo::ProfileKeys
