#include "ulvo95/transmission/tableupdate.h"

#include "platform/error.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/transmission.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/logstamp.h"
#include "rq740ol/pluclear_5.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/totals/receivedtotals.h"
#include "ulvo95/totals/rq740t422_rx.h"
#include "ulvo95/totals/totalsstore.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/transmission/familysend.h"
#include "ulvo95/transmission/senderrun.h"
#include "ulvo95/transmission/storetablesenders.h"
#include "ulvo95/transmission/traceabilitysenders.h"


namespace ulvo::transmission {

namespace {

using rq740ol::ScaleFamily;

using namespace ulvo::strings::shell;
using namespace ulvo::strings::transmission;

// A department in use and its family, as the sends take it.
struct Used
{
    int department;
    ScaleFamily family;
};

// The departments in use, in the order of serRepartiUsati, or the one given
// when it is in use.
std::vector<Used> inUse(Database &db, std::optional<int> department)
{
    std::vector<Used> rows;
    for (const totals::UsedDepartment &d : totals::usedDepartments(db)) {
        if (!department || d.codReparto == *department)
            rows.push_back({d.codReparto, d.family.value_or(ScaleFamily::KL)});
    }
    return rows;
}

// The families a clearing reaches: the chosen department's, or each of KL,
// T422 and VELDRA in use; ZT is never cleared.
std::vector<ScaleFamily> clearedFamilies(Database &db, ScaleFamily family)
{
    std::vector<ScaleFamily> families;
    for (ScaleFamily g : {ScaleFamily::KL, ScaleFamily::T422, ScaleFamily::VELDRA}) {
        if (family == g || (family == ScaleFamily::All && IsGroupUsed(db, g)))
            families.push_back(g);
    }
    return families;
}

// The job of a family's clearing of the products.
int clearProductsJob(ScaleFamily family)
{
    switch (family) {
    case ScaleFamily::T422: return kStrJobClearProductsT422;
    case ScaleFamily::VELDRA: return kStrJobClearProductsVeldra;
    default: return kStrJobClearProductsKl;
    }
}

// Every product of the department, or of each family's group number, off the
// scales; logged and told like every other driver run, under the family's name.
void clearProducts(Database &db, int department, ScaleFamily family, const Title &title)
{
    const std::vector<ScaleFamily> families = clearedFamilies(db, family);
    SenderRun run(db, [&title](const QString &job) { title(job); },
                  clearProductsJob(families.empty() ? family : families.front()));
    run.run([&] {
        rq740ol::PluClear_5 clear;
        for (ScaleFamily g : families) {
            run.job(clearProductsJob(g));
            clear.PluClear(department == -1 ? GetNumGroupScale(db, g) : department);
            run.logged(clear);
            if (clear.IsError())
                Notifier::current().message(Notifier::Kind::Warning, LoadResString(kStrSendFailed),
                                            LoadResString(kStrAttention));
        }
    });
}

// The wait-window text of one department's product send, then with the
// products written so far.
void sendTitles(int department, const Title &title, const std::function<void(const PluSendProgressFn &)> &send)
{
    const QString caption = LoadResString(kStrDepartment) + QString::number(department);
    title(caption);
    send([&](const PluSendProgress &p) { title(LoadResString(kStrProductsWritten).arg(caption).arg(p.written)); });
}

} // namespace

bool SendChangedProducts(Database &db, const Title &title)
{
    // Enter sends, as the item was chosen to; No says that nothing went.
    Notifier &notifier = Notifier::current();
    if (notifier.question(LoadResString(kStrAskSendAll), LoadResString(kStrAttention), Notifier::Answer::Yes)
        != Notifier::Answer::Yes) {
        notifier.message(Notifier::Kind::Information, LoadResString(kStrNothingSent), LoadResString(kStrAttention));
        return false;
    }
    for (const Used &used : inUse(db, std::nullopt)) {
        sendTitles(used.department, title, [&](const PluSendProgressFn &progress) {
            SendPluByGroup(db, used.department, used.family, QStringLiteral("*"), progress);
        });
    }
    return true;
}

void Run(Database &db, const UpdateChoice &choice, const Title &title)
{
    const QString start = rq740ol::JobStamp();
    int department = -1;
    ScaleFamily family = ScaleFamily::All;
    if (choice.department) {
        const std::vector<Used> chosen = inUse(db, choice.department);
        // Acting on every department instead would send far more than was asked.
        if (chosen.empty())
            throw Error(LoadResString(kStrNotLinked).arg(*choice.department));
        department = chosen.front().department;
        family = chosen.front().family;
    }
    const auto show = [&title](int text) { title(LoadResString(text)); };
    const Progress progress = [&title](const QString &job) { title(job); };
    const std::pair<UpdateJob, TableSender> tables[] = {
        {Scontrino, &SendSignMsg},           {Etichette, &SendLabelForms},
        {Messaggi, nullptr},                             {MessaggiPubblicitari, &SendScrollMsg},
        {GruppiMerceologici, &SendLocalGroups}, {Iva, &SendTaxRates},
        {Barcode, &SendBarCodes},             {Sconti, &SendDiscountRates},
        {Tara, &SendStoredTares},             {PesoFisso, &SendNetWeights},
        {Operatori, &SendOperators},
    };
    for (const auto &[job, sender] : tables) {
        if (!choice.jobs[job])
            continue;
        show(100 + job);
        if (sender) {
            sender(db, department, family, progress);
            continue;
        }
        // The label messages go to KL and VELDRA each by its own call.
        for (ScaleFamily g : {ScaleFamily::KL, ScaleFamily::VELDRA}) {
            if (family == g || family == ScaleFamily::All)
                SendSalesMessages(db, g, department, progress);
        }
    }
    if (choice.jobs[CarcassaNonPreset]) {
        show(4915);
        SendCarcassMessages(db, QStringLiteral("*"), department, family, progress);
        SendCarcassFormats(db, department, family, progress);
    }
    if (choice.jobs[PeriodiPromozionali]) {
        show(4916);
        for (ScaleFamily g : {ScaleFamily::KL, ScaleFamily::VELDRA}) {
            if (family == g || family == ScaleFamily::All)
                SendTimePeriods(db, g, department, progress);
        }
    }
    if (choice.jobs[CarcassaPreset]) {
        show(4917);
        SendCarcassOnLine(db, department, family, progress);
    }
    if (choice.jobs[AzzeraProdotti]) {
        show(113);
        clearProducts(db, department, family, title);
    }
    if (choice.jobs[Prodotti]) {
        for (const Used &used : inUse(db, choice.department)) {
            sendTitles(used.department, title, [&](const PluSendProgressFn &onWritten) {
                SendAllPluByGroup(db, used.department, used.family, onWritten);
            });
        }
    }
    if (choice.jobs[AzzeraTotali]) {
        show(112);
        const std::optional<int> cleared = department == -1 ? std::nullopt : std::optional<int>(department);
        for (ScaleFamily g : clearedFamilies(db, family)) {
            totals::ClearTotals(db, g, cleared);
            totals::ClearCarcasses(db, g, start, cleared);
        }
    }
}

} // namespace ulvo::transmission
