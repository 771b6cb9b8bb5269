#pragma once
// What the shell asks of the multi-store management: whether the shop runs
// several stores, which one is active and its name. The program installs the
// store management it uses; until then the shop runs a single store.
#include <QString>

#include <functional>
#include <memory>

namespace ulvo {

class MultiStoreApi
{
public:
    virtual ~MultiStoreApi() = default;
    // Number of stores; 0 when the shop runs a single store.
    virtual int Count() const = 0;
    // Number of the active store.
    virtual int Current() const = 0;
    virtual QString NameStore(int number) const = 0;
};

class SingleStore : public MultiStoreApi
{
public:
    int Count() const override { return 0; }
    int Current() const override { return 0; }
    QString NameStore(int) const override { return QString(); }
};

using MultiStoreFactory = std::function<std::unique_ptr<MultiStoreApi>()>;

// A store object for one action, made by the installed factory.
std::unique_ptr<MultiStoreApi> CreateMultiStore();
void SetMultiStoreFactory(MultiStoreFactory factory);

} // namespace ulvo
