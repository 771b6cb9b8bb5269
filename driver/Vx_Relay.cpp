#include <cstdio>
// The driver's version, read by the main program without running it.
static volatile const char kVersion[] = "ProductVersion=06.08.00.00";
int main()
{
    std::puts("Vx_Relay");
    return kVersion[0] == 'P' ? 0 : 1;
}
