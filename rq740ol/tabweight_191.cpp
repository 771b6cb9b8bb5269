/*
 * Builds weight table lines one after another and streams them to a single command file. OpenTab
 * starts the file, NewTab begins a line, AddTab appends the values last set as a range, and
 * UpdateTab writes the line. A non-empty m_line is the sign that a table is current.
 */
#include "rq740ol/tabweight_191.h"

#include "rq740ol/error.h"
#include "rq740ol/fieldtext.h"

namespace rq740ol {

namespace {
constexpr char16_t k6[] = u"000000";
const QString kZero = QStringLiteral("000000");
const QString kFile = QStringLiteral("CommT422.191");
}

TabWeight_191::TabWeight_191()
    : StreamRecord(QStringLiteral("191"))
{
}

void TabWeight_191::Low(int value)
{
    m_low = FieldText::Masked(value, k6);
}

void TabWeight_191::Upper(int value)
{
    m_upper = FieldText::Masked(value, k6);
}

void TabWeight_191::CodSubPlu(int value)
{
    m_subPlu = FieldText::Masked(value, k6);
}

void TabWeight_191::NewTab(int a)
{
    m_line = {FieldText::Masked(a, k6)};
    m_low = kZero;
    m_upper = kZero;
    m_subPlu = QStringLiteral("900000");
    m_ranges = 0;
}

void TabWeight_191::AddTab()
{
    if (m_line.isEmpty())
        throw Error(QStringLiteral("%1: fascia di peso senza tabella").arg(kFile));
    if (m_ranges >= kRanges)
        throw Error(QStringLiteral("%1: la tabella %2 ha già %3 fasce di peso").arg(kFile, m_line.first()).arg(kRanges));
    // The three values are not reset here, so a range added without new ones repeats them.
    m_line << m_low << m_upper << m_subPlu;
    ++m_ranges;
}

void TabWeight_191::UpdateTab()
{
    if (m_line.isEmpty())
        return;
    m_low = m_upper = m_subPlu = kZero;
    // The filling goes into a copy, so m_line keeps only real ranges and can take more. With 3
    // ranges added, 17 zero ranges follow, and the line has 1 + 20 * 3 = 61 fields.
    QStringList line = m_line;
    for (int range = m_ranges; range < kRanges; ++range)
        line << kZero << kZero << kZero;
    WriteRecord(line);
}

void TabWeight_191::OpenTab(int iRep, int fMode)
{
    AddSoleJob(kFile, fMode);
    StartFile(iRep);
    m_line.clear();
    m_ranges = 0;
}

void TabWeight_191::SendTab(int iAct)
{
    SendStream(iAct);
}

} // namespace rq740ol
