// The day closing of the main window: every family in use, under the wait
// window, which names the family and the step under way.
#include "resources/strings/ids/shell.h"
#include "resources/strings/ids/totals.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/guard.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/shell/mdiformmain.h"
#include "ulvo95/reports/programreports.h"
#include "ulvo95/totals/closingend.h"
#include "ulvo95/totals/dayclose.h"
#include "ulvo95/totals/frmreport.h"
#include "ulvo95/totals/frmsubreport.h"
#include "ulvo95/totals/subtotalreports.h"
#include "ulvo95/totals/totalsstore.h"
#include "ulvo95/transmission/networkrebuild.h"
#include "ulvo95/widgets/formwait.h"
#include "ulvo95/widgets/pointershape.h"
#include "ulvo95/widgets/ulvomainwindows.h"

#include <QDateTime>
#include <QMessageBox>

namespace ulvo::totals {

using shell::MDIFormMain;

void registerMainWindow(MDIFormMain &main);

namespace {

using namespace ulvo::strings::shell;
using namespace ulvo::strings::totals;

// A stopped clearing that neither the driver nor the scales settle: the
// user, having checked the scales, says whether they still hold the owed
// sales, or leaves it for later. Yes and No are offered only where the
// scales' own figures do not contradict them.
ClearedAnswer AskCleared(MDIFormMain &main, const ClearedQuestion &question)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Cancel;
    if (question.offersStillOnScales)
        buttons |= QMessageBox::Yes;
    if (question.offersCleared)
        buttons |= QMessageBox::No;
    QMessageBox box(QMessageBox::Question, LoadResString(kStrAttention), question.text, buttons, &main);
    FitText(&box);
    box.setDefaultButton(QMessageBox::Cancel);
    switch (AskUser(box)) {
    case QMessageBox::Yes: return ClearedAnswer::StillOnScales;
    case QMessageBox::No: return ClearedAnswer::Cleared;
    default: return ClearedAnswer::Unknown;
    }
}

// Scales whose owed sales cannot be parted from the new ones: the user,
// having read what they hold, agrees to clear them, storing it apart; or a
// closing dated in the future of the PC's clock, which the question shows:
// the user agrees that the clock is right.
bool AskClearApart(MDIFormMain &main, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, LoadResString(kStrAttention), question, QMessageBox::Yes | QMessageBox::No,
                    &main);
    FitText(&box);
    box.setDefaultButton(QMessageBox::No);
    return AskUser(box) == QMessageBox::Yes;
}

void OpChiusuraGiornata(MDIFormMain &main)
{
    // A store with no scales to close is told so, rather than left to guess.
    if (!transmission::IsGroupUsed(shared().gDatabase, rq740ol::ScaleFamily::KL) && !transmission::IsGroupUsed(shared().gDatabase, rq740ol::ScaleFamily::T422)
        && !transmission::IsGroupUsed(shared().gDatabase, rq740ol::ScaleFamily::VELDRA)) {
        Notifier::current().message(Notifier::Kind::Information, LoadResString(kStrNothingToClose),
                                    LoadResString(kStrAttention));
        return;
    }
    const std::optional<Opzioni> options = OptionsStore::load(shared().gDatabase);
    const bool announceFailure = options && options->altChiusuraTot;

    FormWait wait(&main);
    wait.StartForm();
    QString title;
    const ShowProgress progress([&](const QString &step) {
        wait.Title(title.isEmpty() ? step : title + QStringLiteral(" - ") + step);
    });
    const DayOutcome outcome = CloseDayOfEveryFamily(
        shared().gDatabase,
        [](rq740ol::ScaleFamily, const QString &question) {
            return Notifier::current().question(question, LoadResString(kStrAttention), Notifier::Answer::Yes)
                == Notifier::Answer::Yes;
        },
        [&main](rq740ol::ScaleFamily, const ClearedQuestion &question) { return AskCleared(main, question); },
        [&](const QString &familyTitle) {
            title = familyTitle;
            wait.Title(familyTitle);
        },
        announceFailure, [&main](rq740ol::ScaleFamily, const QString &question) { return AskClearApart(main, question); },
        ClosingBy::Window,
        // The question shows the PC's clock: the user says whether it is right.
        [&main](const QString &, const QString &question) { return AskClearApart(main, question); });
    wait.StopForm();
    // The status line says how the day ended, whatever the option and
    // whether or not a box follows: a day closed whole is told there alone.
    const QString endLine = DayEndLine(shared().gDatabase, outcome, QDateTime::currentDateTime());
    main.setStatusNote(endLine);
    if (!outcome.message.isEmpty()) {
        const DayNote note = DayNoteOf(outcome);
        const Notifier::Kind kind = note == DayNote::Failure ? Notifier::Kind::Critical
                                  : note == DayNote::Warning ? Notifier::Kind::Warning
                                                             : Notifier::Kind::Information;
        // News of a whole day ends with the same word as the status line.
        const QString text = DayComplete(outcome) ? outcome.message + QStringLiteral("\n\n") + endLine : outcome.message;
        Notifier::current().message(kind, text, LoadResString(kStrAttention));
    }
}

// The kind the subtotal window is created with.
int g_subKind = 0;

void OpenSubReport(MDIFormMain &main, int kind)
{
    const QString name = QStringLiteral("frmSubReport");
    if (auto *open = qobject_cast<frmSubReport *>(main.childWindow(name)))
        open->iTipoReport = kind;
    g_subKind = kind;
    main.showChild(name);
}

const MDIFormMain::MenuAction kActions[] = {
    {"mnuComunicazione(6)", nullptr, [](MDIFormMain &main) { guarded([&main] { OpChiusuraGiornata(main); }); }},
    {"mnuReport(2)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubReparto); }},
    {"mnuReport(3)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubPlu); }},
    {"mnuReport(4)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubOperatore); }},
    {"mnuReport(5)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubGruppoMerc); }},
    {"mnuReport(6)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubOrario); }},
    {"mnuReport(7)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubMacchina); }},
    {"mnuReport(8)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubCarcassa); }},
    {"mnuReport(9)", nullptr, [](MDIFormMain &main) { OpenSubReport(main, SubHand); }},
};

const MDIFormMain::ChildWindow kWindows[] = {
    {"frmReport",
     [](MDIFormMain &) {
         auto *window = new frmReport(reports::programContext());
         window->setMessageHandler(reports::showReportError);
         window->rptReport().setErrorHandler(reports::showReportError);
         CenterForm(window, 8010, 5295, 0.6);
         return static_cast<QWidget *>(window);
     }},
    {"frmSubReport",
     [](MDIFormMain &) {
         auto *window = new frmSubReport(g_subKind, reports::programContext());
         window->setMessageHandler(reports::showReportError);
         window->rptReportSub().setErrorHandler(reports::showReportError);
         CenterForm(window, 5685, 1275, 0.6);
         return static_cast<QWidget *>(window);
     }},
};

} // namespace

void registerMainWindow(MDIFormMain &main)
{
    main.addMenuActions(kActions);
    main.addWindows(kWindows);
}

} // namespace ulvo::totals
