#include <cstdio>
int main()
{
    std::puts("ulvopatch");
    return 0;
}
