#include "ulvo95/transmission/familysend.h"

#include "ulvo95/core/guard.h"
#include "ulvo95/transmission/plusend.h"
#include "ulvo95/transmission/t422send.h"

namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;

// One family's product sender: a send of the changed products never shows
// the failure message (the log row tells it), a send of every product does.
struct ProductSender
{
    ScaleFamily family;
    bool (*changed)(int department, const QString &numPlu, const PluSendProgressFn &progress);
    bool (*all)(int department, const PluSendProgressFn &progress);
};

constexpr auto kChangedKl = [](int department, const QString &numPlu, const PluSendProgressFn &progress) {
    return SendChangedPlu(department, false, numPlu, progress);
};
constexpr auto kAllKl = [](int department, const PluSendProgressFn &progress) {
    return SendAllPlu(department, true, progress);
};

constexpr ProductSender kSenders[] = {
    {ScaleFamily::KL, kChangedKl, kAllKl},
    {ScaleFamily::VELDRA, kChangedKl, kAllKl},
    {ScaleFamily::T422,
     [](int department, const QString &numPlu, const PluSendProgressFn &progress) {
         return t422send::SendChangedPlu(department, false, numPlu, progress);
     },
     [](int department, const PluSendProgressFn &progress) { return t422send::SendAllPlu(department, progress); }},
    {ScaleFamily::ZT,
     [](int department, const QString &numPlu, const PluSendProgressFn &progress) {
         return SendChangedPluZT(department, false, numPlu, progress);
     },
     [](int department, const PluSendProgressFn &progress) {
         return SendAllPluZT(department, true, progress);
     }},
};

const ProductSender *senderOf(ScaleFamily family)
{
    for (const ProductSender &s : kSenders) {
        if (s.family == family)
            return &s;
    }
    return nullptr;
}

// The progress as the department's family: VELDRA departments go through the
// KL sender.
PluSendProgressFn ofFamily(ScaleFamily family, const PluSendProgressFn &progress)
{
    if (!progress)
        return {};
    return [family, &progress](const PluSendProgress &p) { progress({p.department, family, p.written}); };
}

// The send of the family's sender, errors reported through the Notifier;
// false for a family that has none.
template <typename Send>
bool sendBy(ScaleFamily family, const Send &send)
{
    const ProductSender *sender = senderOf(family);
    if (!sender)
        return false;
    bool sentWell = false;
    guarded([&] { sentWell = send(*sender); });
    return sentWell;
}

} // namespace

bool SendPluByGroup(int department, ScaleFamily family, const QString &numPlu,
                               const PluSendProgressFn &progress)
{
    return sendBy(family, [&](const ProductSender &s) {
        return s.changed(department, numPlu, ofFamily(family, progress));
    });
}

bool SendAllPluByGroup(int department, ScaleFamily family, const PluSendProgressFn &progress)
{
    return sendBy(family, [&](const ProductSender &s) { return s.all(department, ofFamily(family, progress)); });
}

} // namespace ulvo::transmission
