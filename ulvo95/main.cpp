#include <cstdio>
int main()
{
    std::puts("ulvo95");
    return 0;
}
