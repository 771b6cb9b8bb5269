/*
 * Makes store objects through the installed factory, or a SingleStore while none is installed or
 * an empty one was set.
 */
#include "ulvo95/core/multistoreapi.h"

namespace ulvo {

namespace {
MultiStoreFactory &factory()
{
    // Built on first use, so a factory can be set even during static initialisation.
    static MultiStoreFactory f;
    return f;
}
} // namespace

std::unique_ptr<MultiStoreApi> CreateMultiStore()
{
    if (factory())
        return factory()();
    return std::make_unique<SingleStore>();
}

void SetMultiStoreFactory(MultiStoreFactory f)
{
    factory() = std::move(f);
}

} // namespace ulvo
