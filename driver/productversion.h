#pragma once
// The driver's version, read by the main program from the binary without
// running it (FileVersion::productVersion). Every program of the driver
// carries it; the volatile read keeps it from being optimised away.
namespace vx {

static volatile const char kProductVersion[] = "ProductVersion=06.08.00.00";

inline void KeepProductVersion()
{
    (void)kProductVersion[0];
}

} // namespace vx
