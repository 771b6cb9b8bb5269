#pragma once
// "Periodo promozionale": the promotional periods 1 to 99, each a scale text
// of at most 200 characters, a start and an end and the days of the week it
// applies on. The table keeps no change marks. Trasmetti sends the stored
// periods to the KL, then the VELDRA scales.
#include "ulvo95/labels/scaletextform.h"
#include "ulvo95/labels/textstores.h"

#include <QDateTime>

#include <optional>

class QCheckBox;
class QGroupBox;

namespace ulvo::labels {

namespace PeriodMoment {
// A start or end as typed: "dd/mm/yyyy hh:mm", "dd/mm/yy hh:mm" (20yy) or a
// date alone (midnight); nothing for any other text.
std::optional<QDateTime> parse(const QString &typed);
// A stored moment as the boxes show it, "dd/mm/yyyy hh:mm"; a text that is
// no moment shows as stored.
QString shown(const QVariant &stored);
} // namespace PeriodMoment

class frmTimePeriod : public ScaleTextForm
{
    Q_OBJECT
public:
    explicit frmTimePeriod(Database &db, const reports::ReportContext &report, QWidget *parent = nullptr);

    // Today's date goes into the title.
    void Stampa(int destination) override;

    QGroupBox *Frame1 = nullptr;        // "Giorni di validità"
    QCheckBox *chkFields[8] = {};       // 1 Monday to 7 Sunday (0 unused)

protected:
    void buildExtra(QGridLayout *tab0) override;
    void showRecord(const ArchiveRecord *row) override;
    void showDefaults() override;
    std::optional<Refusal> check() const override;
    ArchiveRecord collect() const override;

private:
    TimePeriodStore m_store;
};

} // namespace ulvo::labels
