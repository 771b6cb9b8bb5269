/*
 * Collects carcasses one at a time and sends them as a whole table. The setters change only the
 * current carcass; Update() copies it into the slot chosen by Id(). OpenCarcass() has to come
 * before Update() and the sends that write a file, as it creates the table and sets the
 * department. Update() does not reset the current carcass, so without Add() the next one inherits
 * each field that is not set again.
 */
#include "rq740ol/carcassonline_56.h"

#include "rq740ol/commandfile.h"
#include "rq740ol/datetext.h"
#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"
#include "rq740ol/fieldtext.h"

#include <cmath>
#include <limits>

namespace rq740ol {

namespace {

const std::array<QString, 3> kNoDate = {QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("31")};
const QDate kNoDateMarker(2000, 1, 1);
const QString kTwoDigits = QStringLiteral("00");

} // namespace

QStringList CarcassOnLine_56::Leading(const Carcass &carcass)
{
    // These are fields 1 to 12, the part both file formats share.
    return QStringList{carcass.id, carcass.number} + QStringList(carcass.lines.begin(), carcass.lines.end());
}

CarcassOnLine_56::CarcassOnLine_56()
    : SingleOrder(QStringLiteral("56"))
{
    // Gives the weight and the date their "none" values before any setter runs.
    Add();
}

CarcassOnLine_56::Carcass CarcassOnLine_56::Empty(int slot)
{
    Carcass carcass;
    carcass.id = FieldText::Masked(slot, kTwoDigits);
    carcass.weight = QStringLiteral("0");
    carcass.date = kNoDate;
    return carcass;
}

void CarcassOnLine_56::Id(int value)
{
    // The range is not checked here: a number outside the table is refused only by Update().
    m_current.id = FieldText::Masked(value, kTwoDigits);
    m_slot = value;
}

void CarcassOnLine_56::NumCarcassa(const QString &value)
{
    m_current.number = value;
}

void CarcassOnLine_56::NumLotto(const QString &value)
{
    m_current.lot = value;
}

// The line counts from 1 and is not checked. Text "Bovino" with font "2" becomes ESC, "<F2>",
// "Bovino"; a font of blanks counts as none, but any other is written untrimmed.
void CarcassOnLine_56::Text(int line, const QString &a, const QString &b)
{
    // A font letter travels as an inline code in front of the text.
    m_current.lines[std::size_t(line - 1)] =
        b.trimmed().isEmpty() ? a : QStringLiteral("\x1b<F") + b + QLatin1Char('>') + a;
}

void CarcassOnLine_56::Text_1(const QString &a, const QString &b) { Text(1, a, b); }
void CarcassOnLine_56::Text_2(const QString &a, const QString &b) { Text(2, a, b); }
void CarcassOnLine_56::Text_3(const QString &a, const QString &b) { Text(3, a, b); }
void CarcassOnLine_56::Text_4(const QString &a, const QString &b) { Text(4, a, b); }
void CarcassOnLine_56::Text_5(const QString &a, const QString &b) { Text(5, a, b); }
void CarcassOnLine_56::Text_6(const QString &a, const QString &b) { Text(6, a, b); }
void CarcassOnLine_56::Text_7(const QString &a, const QString &b) { Text(7, a, b); }
void CarcassOnLine_56::Text_8(const QString &a, const QString &b) { Text(8, a, b); }
void CarcassOnLine_56::Text_9(const QString &a, const QString &b) { Text(9, a, b); }
void CarcassOnLine_56::Text_10(const QString &a, const QString &b) { Text(10, a, b); }

void CarcassOnLine_56::WeightLimit(double value)
{
    const double rounded = std::round(value);  // halves away from zero
    // NaN and infinities are refused, as is anything beyond half the qint64 range, so that the
    // cast below stays defined. The throw comes before the assignment and the earlier weight
    // stands.
    if (!std::isfinite(rounded) || std::fabs(rounded) > double(std::numeric_limits<qint64>::max() / 2)) {
        const QString reason = QStringLiteral("il peso limite non è un numero valido");
        throw RefusedRecord(QStringLiteral("Record 56: ") + reason, reason);
    }
    m_current.weight = QString::number(qint64(rounded));
}

void CarcassOnLine_56::SlaughterDate(const QString &value)
{
    if (value.isEmpty()) {
        m_current.date = kNoDate;
        return;
    }
    const std::optional<QDateTime> moment = DateText::Parse(value);
    if (!moment) {
        const QString reason = QStringLiteral("la data di macellazione \"%1\" non è una data").arg(value);
        throw RefusedRecord(QStringLiteral("Record 56: ") + reason, reason);
    }
    const QDate date = moment->date();
    // 1 January 2000 is an agreed value for "no date", so a real slaughter on that day cannot be
    // sent.
    if (date == kNoDateMarker) {
        m_current.date = kNoDate;
        return;
    }
    // 5 March 2024 is stored as 24, 03, 05.
    m_current.date = {FieldText::Masked(date.year(), QStringLiteral("0000")).right(2),
                      FieldText::Masked(date.month(), kTwoDigits),
                      FieldText::Masked(date.day(), kTwoDigits)};
}

// With the slot back at 0, an Update() without a new Id() lands in slot 0, which both sends leave
// out as they start at 1.
void CarcassOnLine_56::Add()
{
    m_current = Empty(0);
    m_current.id.clear();
    m_slot = 0;
}

void CarcassOnLine_56::Update()
{
    if (!m_slots)
        throw Error(QStringLiteral("Record 56: tabella non aperta"));
    if (m_slot < 0 || m_slot >= kSlots) {
        const QString reason = QStringLiteral("il numero %1 è fuori dalla tabella delle carcasse").arg(m_slot);
        throw RefusedRecord(QStringLiteral("Record 56: ") + reason, reason);
    }
    (*m_slots)[std::size_t(m_slot)] = m_current;
}

void CarcassOnLine_56::OpenCarcass(int iRep)
{
    // Opening again discards the carcasses of the previous table; the current carcass is not
    // touched.
    m_slots.emplace();
    for (int slot = 0; slot < kSlots; ++slot)
        (*m_slots)[std::size_t(slot)] = Empty(slot);
    // Carcass records write 900 for department 0 whatever the family.
    m_department = DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL);
}

void CarcassOnLine_56::SendCarcass()
{
    // The KL family takes no Preset carcasses.
}

void CarcassOnLine_56::SendCarcassVELDRA()
{
    // The records are gathered before the command file is set up: Slot() throws when no table is
    // open, so the department is not read and no file object is made.
    QList<QStringList> records;
    for (int slot = 1; slot < kSlots; ++slot) {
        const Carcass &carcass = Slot(slot);
        records.append(Leading(carcass) + QStringList{carcass.weight, carcass.date[0], carcass.date[1], carcass.date[2],
                                                      QStringLiteral("0")});
    }
    CommandFile file(QStringLiteral("CommandVEL.056"), QStringLiteral("56"));
    SendOrder(file, *m_department, records);
}

void CarcassOnLine_56::SendCarcassT422()
{
    // A carcass number made of blanks is not empty and is sent. If no slot has a number, the order
    // goes out with an empty record list.
    QList<QStringList> records;
    for (int slot = 1; slot < kSlots; ++slot) {
        // The machines keep only the carcasses that have a number.
        if (const Carcass &carcass = Slot(slot); !carcass.number.isEmpty())
            records.append(Leading(carcass));
    }
    CommandFile file(QStringLiteral("CommandT422.056"), QStringLiteral("T56"));
    SendOrder(file, *m_department, records);
}

const CarcassOnLine_56::Carcass &CarcassOnLine_56::Slot(int slot) const
{
    // Only the table is checked, not the index: callers must stay within 0 to 99.
    if (!m_slots)
        throw Error(QStringLiteral("Record 56: tabella non aperta"));
    return (*m_slots)[std::size_t(slot)];
}

} // namespace rq740ol
