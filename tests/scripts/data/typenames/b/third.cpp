// Types of one file alone, and a nested type: none of them clashes.
namespace {
struct Weight
{
    long grams = 0;
};
} // namespace

namespace shop::till {
struct Receipt
{
    struct Weight
    {
        int grams = 0;
    };
};
} // namespace shop::till
