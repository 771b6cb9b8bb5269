#include "rq740ol/t422record.h"

#include "rq740ol/scaletext.h"

namespace rq740ol {

namespace {
const QString kBlankCell = QStringLiteral(" ");
}

T422Record::T422Record(const QString &recordCode, const QString &fileName, const QStringList &defaults,
                       qsizetype fieldsBeforeCells, qsizetype cellRows)
    : PropertyRecord(recordCode, defaults)
    , m_fileName(fileName)
    , m_fieldsBeforeCells(fieldsBeforeCells)
    , m_cells(cellRows, QStringList(kCellsPerRow, kBlankCell))
{
}

void T422Record::NewPlu()
{
    NewRecord();
    for (QStringList &row : m_cells)
        row.fill(kBlankCell);
}

void T422Record::UpdatePlu()
{
    const QStringList &fields = Fields();
    QStringList line = fields.mid(0, m_fieldsBeforeCells);
    for (const QStringList &row : std::as_const(m_cells))
        line += row;
    line += fields.mid(m_fieldsBeforeCells);
    WriteRecord(line);
}

void T422Record::OpenPlu(int iRep, int /*iMax*/, int fMode)
{
    AddSoleJob(m_fileName, fMode);
    StartFile(iRep);
}

void T422Record::SendPlu(int iAct)
{
    SendStream(iAct);
}

void T422Record::PluText(const QString &value)
{
    const QStringList rows = ScaleText::Lines(value);
    for (qsizetype row = 0; row < std::min(rows.size(), m_cells.size()); ++row) {
        const QStringList cells = ScaleText::Cells(rows[row], kCellsPerRow);
        for (qsizetype cell = 0; cell < cells.size(); ++cell)
            m_cells[row][cell] = cells[cell];
    }
}

} // namespace rq740ol
