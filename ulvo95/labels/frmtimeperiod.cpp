/*
 * Extends the scale-text editor with a start, an end and seven day boxes. Dates pass through
 * PeriodMoment both ways: shown() turns stored text into what the boxes display, and parse() reads
 * the boxes back for check() and collect(). Each override that handles a record calls the base
 * first, which deals with the code and the text, and then adds the dates and days. Stampa prepares
 * its own list report.
 */
#include "ulvo95/labels/frmtimeperiod.h"

#include "resources/strings/ids/labels.h"
#include "resources/strings/stringtable.h"
#include "rq740ol/scalefamily.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/ulvoreport.h"
#include "ulvo95/transmission/traceabilitysenders.h"
#include "ulvo95/core/sharedstate.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace ulvo::labels {

namespace {

using namespace ulvo::strings::labels;
// The archive list of the periods: title and today's date.
constexpr int kPeriodList = 14;
constexpr int kMaxLength = 200;
constexpr int kSummaryLength = 40;
// Column names of the days, Monday at index 0; chkFields starts at 1, hence the i - 1 wherever the
// two meet.
const char *const kDays[] = {"LUN", "MAR", "MER", "GIO", "VEN", "SAB", "DOM"};

void sendPeriods()
{
    transmission::SendTimePeriods(shared().gDatabase, rq740ol::ScaleFamily::KL, -1);
    transmission::SendTimePeriods(shared().gDatabase, rq740ol::ScaleFamily::VELDRA, -1);
}

const ArchiveSpec kTimePeriod = {
    .windowName = "frmTimePeriod",
    .caption = 5990,
    .icon = 30031,
    .width = 7020,
    .height = 5640,
    .helpId = 4,
    .codeMessage = 5991,
    .confirmMessage = 5993,
    .refusalMessage = 518,
    .codeMin = 1,
    .codeMax = 99,
    .protectedCode = 0,
    .reportFile = "TabPeriodiPromo.rpt",
    .formulas = {},
    .fields = {{"IdTimePeriod", 511, BoxKind::Integer, 2},
               {"StartTimePeriod", 5980, BoxKind::Text, 16},
               {"EndTimePeriod", 5981, BoxKind::Text, 16}},
    .groupNode = true,
    .send = sendPeriods,
};

// Positions in txtFields, which must keep the order of the spec's fields.
enum Box { Code = 0, Start = 1, End = 2 };

} // namespace

// Tries the forms in turn and takes the first that fits the whole text. "1/3/24 8:05" fails the
// four-digit year, is read by the second form as 1924 and moved on 100 years to 2024.
std::optional<QDateTime> PeriodMoment::parse(const QString &typed)
{
    // Runs of blanks shrink to one, since the forms hold a single blank between date and time.
    const QString text = typed.simplified();
    const struct
    {
        const char *format;
        bool twoDigitYear;
    } kForms[] = {{"d/M/yyyy H:mm", false}, {"d/M/yy H:mm", true}, {"d/M/yyyy", false}, {"d/M/yy", true}};
    for (const auto &form : kForms) {
        QDateTime moment = QDateTime::fromString(text, QLatin1String(form.format));
        if (!moment.isValid())
            continue;
        // Two digits are a year of this century.
        if (form.twoDigitYear && moment.date().year() < 2000)
            moment = moment.addYears(100);
        return moment;
    }
    return std::nullopt;
}

// "2024-03-01 08:05:00" shows as "01/03/2024 08:05", a form that parse() reads back; the seconds
// are not shown. A null value gives an empty box.
QString PeriodMoment::shown(const QVariant &stored)
{
    const QString text = stored.toString();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime moment = QDateTime::fromString(text, QLatin1String(format));
        if (moment.isValid())
            return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    return text;
}

frmTimePeriod::frmTimePeriod(Database &db, const reports::ReportContext &report, QWidget *parent)
    : ScaleTextForm(kTimePeriod, m_store, report, kMaxLength,
                    {"DesTimePeriodSend", "DesTimePeriodRTF", "DesTimePeriod", kSummaryLength}, parent)
    , m_store(db)
{
    // The date boxes must exist before their font is set, so build() comes first.
    build();
    startFormat();
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setPointSizeF(9.75);
    txtFields[Start]->setFont(fixed);
    txtFields[End]->setFont(fixed);
}

void frmTimePeriod::buildExtra(QGridLayout *tab0)
{
    ScaleTextForm::buildExtra(tab0);
    Frame1 = new QGroupBox(LoadResString(kStrDays));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *days = new QGridLayout(Frame1);
    for (int i = 1; i <= 7; ++i) {
        // Relies on the seven day names having consecutive string ids from kStrMonday on.
        chkFields[i] = new QCheckBox(LoadResString(kStrMonday + i - 1));
        chkFields[i]->setObjectName(QStringLiteral("chkFields(%1)").arg(i));
        // clicked fires for the user's own clicks and not for setChecked, so filling the boxes
        // from a record does not mark it changed.
        connect(chkFields[i], &QCheckBox::clicked, this, [this] { MarkChanged(); });
        // Four boxes to a row: Friday, i = 5, starts the second row at column 0.
        days->addWidget(chkFields[i], (i - 1) / 4, (i - 1) % 4);
    }
    tab0->addWidget(Frame1, tab0->rowCount(), 0, 1, 2);
}

// Without a row the dates are emptied and the days unticked, while the base keeps its text. Only a
// stored 1, the value collect() writes, ticks a day.
void frmTimePeriod::showRecord(const ArchiveRecord *row)
{
    ScaleTextForm::showRecord(row);
    txtFields[Start]->setText(row ? PeriodMoment::shown(row->value(QStringLiteral("StartTimePeriod"))) : QString());
    txtFields[End]->setText(row ? PeriodMoment::shown(row->value(QStringLiteral("EndTimePeriod"))) : QString());
    for (int i = 1; i <= 7; ++i)
        chkFields[i]->setChecked(row && row->value(QString::fromLatin1(kDays[i - 1])).toInt() == 1);
}

void frmTimePeriod::showDefaults()
{
    ScaleTextForm::showDefaults();
    txtFields[Start]->clear();
    txtFields[End]->clear();
    // A new period applies on every day.
    for (int i = 1; i <= 7; ++i)
        chkFields[i]->setChecked(true);
}

// The base's refusals come first, so a bad code or text is reported before a bad date. An empty
// date box is refused too, as parse() gives nothing for it.
std::optional<ArchiveForm::Refusal> frmTimePeriod::check() const
{
    if (const auto refusal = ScaleTextForm::check())
        return refusal;
    if (!PeriodMoment::parse(txtFields[Start]->text()) || !PeriodMoment::parse(txtFields[End]->text()))
        return Refusal{kStrBadDates};
    return std::nullopt;
}

// Once check() has passed, both dates parse; value_or keeps a call with unreadable text from using
// an empty optional.
ArchiveRecord frmTimePeriod::collect() const
{
    ArchiveRecord record = ScaleTextForm::collect();
    record.insert(QStringLiteral("StartTimePeriod"),
                  UlvoConstant::DbDateTime(PeriodMoment::parse(txtFields[Start]->text()).value_or(QDateTime())));
    record.insert(QStringLiteral("EndTimePeriod"),
                  UlvoConstant::DbDateTime(PeriodMoment::parse(txtFields[End]->text()).value_or(QDateTime())));
    for (int i = 1; i <= 7; ++i)
        record.insert(QString::fromLatin1(kDays[i - 1]), chkFields[i]->isChecked() ? 1 : 0);
    return record;
}

// Does not call the base, and sets up the list with today's date in place of the spec's report
// file. Action(1) comes last, once the list and the destination are set.
void frmTimePeriod::Stampa(int destination)
{
    reports::UlvoReport::ResetReport(report());
    reports::setArchiveList(report(), kPeriodList, reportContext(), QDate::currentDate());
    report().Destination(destination);
    report().Action(1);
}

} // namespace ulvo::labels
