#pragma once
// Label definition files for the import tests, laid out by hand as such a
// file is: the first value of the first line holds, from character 54 (or
// 52), the data: "B", four characters, the orientation in quarter turns at
// 6 to 8, thirteen characters, the description from 22 to a run of 21 "0";
// then 26 field records of 45 characters and 6 closing characters. A record:
// variable "01"-"25" at 1-2, X1 at 10-12, Y1 at 15-17, X2 at 20-22, Y2 at
// 25-27, the font's character code at 29-31.
#include <QByteArray>
#include <QString>

#include <vector>

namespace ulvo::labels::test {

struct FieldRecord
{
    const char *variable;
    const char *x1, *y1, *x2, *y2;
    const char *font;

    QByteArray bytes() const
    {
        QByteArray r = QByteArray(variable) + " CAMPO " + x1 + "  " + y1 + "  " + x2 + "  " + y2 + " " + font;
        return r.leftJustified(45, ' ');
    }
};

struct LabelFile
{
    // 53 characters before the marker at 54.
    QByteArray before = "LBLDEF 2.1 STAMPANTE TERMICA 203 DPI ETICHETTA 60X40 ";
    QByteArray orientation = "000";
    QByteArray description = "Peso e prezzo";
    QByteArray zeros = QByteArray(21, '0');
    std::vector<FieldRecord> records;
    // Records up to this count are blank ones that name no variable.
    std::size_t recordCount = 26;
    // After the first value: more values and lines that are not read.
    QByteArray after = ",1,0\r\nSECONDA RIGA\r\n";

    QByteArray data() const
    {
        QByteArray d = "BV210" + orientation + "X060Y040P203D" + description + zeros;
        for (const FieldRecord &r : records)
            d += r.bytes();
        for (std::size_t i = records.size(); i < recordCount; ++i)
            d += FieldRecord{"  ", "000", "000", "000", "000", "000"}.bytes();
        return d + "FINE01";
    }
    QByteArray bytes() const { return before + data() + after; }
};

} // namespace ulvo::labels::test
