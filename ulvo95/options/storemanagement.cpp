/*
 * Lets the shell ask about stores through a MultiStoreApi whose answers come from
 * lotrix::MultiStore.
 */
#include "ulvo95/options/storemanagement.h"

#include "lotrix/multistore.h"
#include "ulvo95/core/multistoreapi.h"
#include "ulvo95/core/sharedstate.h"

namespace ulvo::options {

namespace {
class LotrixStores : public MultiStoreApi
{
public:
    // The folder is taken from the shared state when the factory runs, so gUlvo95D must be set by
    // then.
    LotrixStores() { m_store.setUlvoDir(shared().gUlvo95D); }
    int Count() const override { return m_store.Count(); }
    int Current() const override { return m_store.Current(); }
    QString NameStore(int number) const override { return m_store.NameStore(number); }

private:
    lotrix::MultiStore m_store;
};
} // namespace

void InstallStoreManagement()
{
    SetMultiStoreFactory([] { return std::make_unique<LotrixStores>(); });
}

} // namespace ulvo::options
