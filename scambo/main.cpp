#include <cstdio>
int main()
{
    std::puts("scambo");
    return 0;
}
