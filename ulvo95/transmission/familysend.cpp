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
    bool (*changed)(Database &db, int department, const QString &numPlu, const PluSendProgressFn &progress);
    bool (*all)(Database &db, int department, const PluSendProgressFn &progress);
};

constexpr auto kChangedKl = [](Database &db, int department, const QString &numPlu, const PluSendProgressFn &progress) {
    return SendChangedPlu(db, department, false, numPlu, progress);
};
constexpr auto kAllKl = [](Database &db, int department, const PluSendProgressFn &progress) {
    return SendAllPlu(db, department, true, progress);
};

constexpr ProductSender kSenders[] = {
    {ScaleFamily::KL, kChangedKl, kAllKl},
    {ScaleFamily::VELDRA, kChangedKl, kAllKl},
    {ScaleFamily::T422,
     [](Database &db, int department, const QString &numPlu, const PluSendProgressFn &progress) {
         return t422send::SendChangedPlu(db, department, false, numPlu, progress);
     },
     [](Database &db, int department, const PluSendProgressFn &progress) { return t422send::SendAllPlu(db, department, progress); }},
    {ScaleFamily::ZT,
     [](Database &db, int department, const QString &numPlu, const PluSendProgressFn &progress) {
         return SendChangedPluZT(db, department, false, numPlu, progress);
     },
     [](Database &db, int department, const PluSendProgressFn &progress) {
         return SendAllPluZT(db, department, true, progress);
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

bool SendPluByGroup(Database &db, int department, ScaleFamily family, const QString &numPlu,
                               const PluSendProgressFn &progress)
{
    return sendBy(family, [&](const ProductSender &s) {
        return s.changed(db, department, numPlu, ofFamily(family, progress));
    });
}

bool SendAllPluByGroup(Database &db, int department, ScaleFamily family, const PluSendProgressFn &progress)
{
    return sendBy(family, [&](const ProductSender &s) { return s.all(db, department, ofFamily(family, progress)); });
}

} // namespace ulvo::transmission
