#pragma once
#include "rq740ol/singleorder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rq740ol {

// Record 45: the Non-Preset traceability texts and the carcass label format
// of one store department.
// "Com-File\Command.045" (KL), "Com-File\CommandVEL.045" (VELDRA), "Com-File\CommandT422.045" (T422);
// format "CSV LEADING CMDinHEADER 1 2". Header: |45|,|department|   (0: 900 for every family)
// One line per entry the family takes, in the order of the adds:
// | # | field    | written                                                   |
// |---|----------|-----------------------------------------------------------|
// | 1 | kind     | 1 origin, 2 cutting, 3 slaughter, 7 category, 8 breed, 9 sex; 4 format, 5 barcode, 10 barcode 2 |
// | 2 | id       | the text's code; for 4, 5, 10: 0 on KL, 1 on VELDRA       |
// | 3 | text     | the text of kinds 1-3 and 7-9, else empty                 |
// | 4 | format   | the label format of kind 4, else empty                    |
// | 5 | barcode  | the barcode of kind 5, else empty                         |
// | 6 | barcode2 | the barcode of kind 10, else empty                        |
// KL takes kinds 1-5, VELDRA every kind, T422 the origins alone.
class Rq740Carcass_45 : public SingleOrder
{
public:
    Rq740Carcass_45();

    void AddOrigin(int iId, const QString &sText);
    void AddRace(int iId, const QString &sText);
    void AddCategory(int iId, const QString &sText);
    void AddCutting(int iId, const QString &sText);
    void AddSlaughter(int iId, const QString &sText);
    void AddType(int iId, const QString &sText);
    void AddFormat(const QString &sText);
    void AddBarcode(const QString &sText);
    void AddBarcode2(const QString &sText);
    void OpenCarcass(int iRep);
    void SendCarcass();
    void SendCarcassVELDRA();
    void SendCarcassT422();

private:
    // One entry of the list, as added: kind, id, text, format, barcode, barcode2.
    struct CarcassTextEntry
    {
        int kind;
        int id;
        QString text;
        QString format;
        QString barcode;
        QString barcode2;
    };
    struct Send;

    void AddText(int kind, int iId, const QString &sText);
    void SendEntries(const Send &send);

    std::optional<int> m_department;
    QList<CarcassTextEntry> m_entries;
};

} // namespace rq740ol
