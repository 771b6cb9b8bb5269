// The day closing of the main window: every family in use, under the wait
// window, which names the family and the step under way.
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/totalsstore.h"
#include "ulvo95/widgets/formwait.h"

#include <QDateTime>

namespace ulvo::totals {

void registerMainWindow(MDIFormMain &main);

namespace {

constexpr int kStrRetryClearing = 4505;
constexpr int kStrClosingFailed = 4509;
constexpr int kStrAttention = 65523;

// Clears the progress hook however the closing ends.
class ShowProgress
{
public:
    explicit ShowProgress(DayClose::Progress progress) { DayClose::setProgress(std::move(progress)); }
    ~ShowProgress() { DayClose::setProgress({}); }
    ShowProgress(const ShowProgress &) = delete;
    ShowProgress &operator=(const ShowProgress &) = delete;
};

void OpChiusuraGiornata(MDIFormMain &main)
{
    const std::optional<Opzioni> options = OptionsStore::load();
    const bool announceFailure = options && options->altChiusuraTot;
    QDateTime start = QDateTime::currentDateTime();
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));

    FormWait wait(&main);
    wait.StartForm();
    QString title;
    const ShowProgress progress([&](const QString &step) {
        wait.Title(title.isEmpty() ? step : title + QStringLiteral(" - ") + step);
    });
    // A clearing owed by an earlier closing comes first, and only the clearing.
    for (int family : DayClose::PendingFamilies()) {
        const std::optional<PendingClearing> pending = TotalsStore::pendingClearing(family);
        if (!pending)
            continue;
        const int titles[] = {811, 812, 813};
        title = LoadResString(titles[family]);
        wait.Title(title);
        if (Notifier::current().question(LoadResString(kStrRetryClearing).arg(title, pending->stamp),
                                         LoadResString(kStrAttention), Notifier::Answer::Yes)
            == Notifier::Answer::Yes)
            DayClose::RetryClearing(family);
    }
    DayClose::CloseAllFamilies([&](const QString &familyTitle) {
        title = familyTitle;
        wait.Title(familyTitle);
    });
    wait.StopForm();
    if (announceFailure && UlvoConstant::IsErrorNow(start)) {
        Notifier::current().message(Notifier::Kind::Critical, LoadResString(kStrClosingFailed),
                                    LoadResString(kStrAttention));
    }
}

const MDIFormMain::MenuAction kActions[] = {
    {"mnuComunicazione(6)", nullptr, [](MDIFormMain &main) { guarded([&main] { OpChiusuraGiornata(main); }); }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addMenuActions(kActions);
}

} // namespace ulvo::totals
