#pragma once
// The T422 product records (101, 151, 181): fields, then the product text in
// rows of ten cells, then for some records more fields. The command file is
// fixed; its header carries the department exactly as passed (0 stays 0).
// The cells are fields of the record like the others, numbered after the
// fields before them, so that a line is written straight from its slots.
#include "rq740ol/propertyrecord.h"

#include <QString>
#include <QStringList>

namespace rq740ol {

class T422Record : public PropertyRecord
{
public:
    // Every field to its reset value, every cell to one blank.
    void NewPlu();
    void UpdatePlu();
    // A second open of the same file in one batch (fMode 0) would rewrite the
    // first one's products: Error, nothing written.
    void OpenPlu(int iRep, int iMax, int fMode);
    void SendPlu(int iAct);
    // Rows ended by a line separator, cells ended by "|", ten cells a row:
    // the record's first rows are cut into its cells; the rest is dropped. A
    // cell the text does not reach keeps its text.
    void PluText(QStringView value);

protected:
    // defaults: the fields before the cells, then those after them.
    T422Record(const QString &recordCode, const QString &fileName, const QStringList &defaults,
               qsizetype fieldsBeforeCells, qsizetype cellRows);

private:
    static constexpr qsizetype kCellsPerRow = 10;

    QString m_fileName;
    qsizetype m_fieldsBeforeCells;
    qsizetype m_cellRows;
};

} // namespace rq740ol
