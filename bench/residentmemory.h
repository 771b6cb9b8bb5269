#pragma once
// The memory a benchmark's process holds, as the system counts it.
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// A line of /proc/self/status in MiB: "VmRSS:" the resident memory now,
// "VmHWM:" its peak (since the process began, or since ResetPeakMemory);
// 0 where the system does not say.
inline double ResidentMiB(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    double kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, std::strlen(field)) == 0) {
            kib = std::strtod(line + std::strlen(field), nullptr);
            break;
        }
    }
    std::fclose(status);
    return kib / 1024.0;
}

// The peak of the resident memory put back to what it is now.
inline void ResetPeakMemory()
{
    if (std::FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
}

} // namespace bench
