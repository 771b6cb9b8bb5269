/*
 * Lays out a product record as leading fields, text cells and trailing fields, and cuts the
 * product text into the cells. OpenPlu has to come before the records and SendPlu after them; in
 * between, NewPlu resets the record, PluText fills cells and UpdatePlu hands the record on.
 */
#include "rq740ol/t422record.h"

#include "rq740ol/scaletext.h"

namespace rq740ol {

namespace {

// The fields before the cells, a blank in every cell, then the fields after them.
QStringList WithCells(const QStringList &defaults, qsizetype fieldsBeforeCells, qsizetype cells)
{
    return defaults.mid(0, fieldsBeforeCells) + QStringList(cells, QStringLiteral(" "))
        + defaults.mid(fieldsBeforeCells);
}

} // namespace

T422Record::T422Record(const QString &recordCode, const QString &fileName, const QStringList &defaults,
                       qsizetype fieldsBeforeCells, qsizetype cellRows)
    : PropertyRecord(recordCode, WithCells(defaults, fieldsBeforeCells, cellRows * kCellsPerRow))
    , m_fileName(fileName)
    , m_fieldsBeforeCells(fieldsBeforeCells)
    , m_cellRows(cellRows)
{
}

void T422Record::NewPlu()
{
    NewRecord();
}

void T422Record::UpdatePlu()
{
    UpdateRecord();
}

void T422Record::OpenPlu(int iRep, int /*iMax*/, int fMode)
{
    // Must come before StartFile, which works on the file set here; a refused second open also
    // stops before the old file is replaced.
    AddSoleJob(m_fileName, fMode);
    StartFile(iRep);
}

void T422Record::SendPlu(int iAct)
{
    SendStream(iAct);
}

void T422Record::PluText(QStringView value)
{
    // Cut in place: the text of every product of a send passes here.
    static const qsizetype separatorSize = ScaleText::LineSeparator().size();
    qsizetype start = 0;
    for (qsizetype row = 0; row < m_cellRows; ++row) {
        // Only a line closed by a separator is cut, so text after the last separator reaches no
        // cell.
        const qsizetype end = ScaleText::IndexOfSeparator(value, start);
        if (end < 0)
            break;
        const QStringView line = value.sliced(start, end - start);
        qsizetype from = 0;
        for (qsizetype cell = 0; cell < kCellsPerRow; ++cell) {
            const qsizetype bar = line.indexOf(QChar(u'|'), from);
            if (bar < 0)
                break;
            // Fields count from 1, row and cell from 0: with 31 fields before the cells, row 1 and
            // cell 2 give 31 + 10 + 2 + 1 = 44.
            SetField(int(m_fieldsBeforeCells + row * kCellsPerRow + cell + 1), line.sliced(from, bar - from));
            from = bar + 1;
        }
        start = end + separatorSize;
    }
}

} // namespace rq740ol
