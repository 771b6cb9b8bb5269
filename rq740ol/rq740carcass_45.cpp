/*
 * Gathers traceability texts and label parts for one department in a single list and sends it in
 * the form a scale family takes. OpenCarcass must come first, since it sets the department and
 * empties the list; the adds then append entries tagged with a kind. Each of the three send
 * methods describes its family in a Send value, and SendEntries filters the list by it and passes
 * the resulting rows to the base class.
 */
#include "rq740ol/rq740carcass_45.h"

#include "rq740ol/departmentcode.h"
#include "rq740ol/error.h"

namespace rq740ol {

namespace {

enum Kind { Origin = 1, Cutting = 2, Slaughter = 3, Format = 4, Barcode = 5, Category = 7, Breed = 8, Sex = 9,
            Barcode2 = 10 };

bool IsLabelPart(int kind)
{
    return kind == Format || kind == Barcode || kind == Barcode2;
}

} // namespace

// The kinds a family takes, and the id its format and barcode lines carry.
struct Rq740Carcass_45::Send
{
    QString fileName;
    QList<int> kinds;
    int labelPartId;
};

Rq740Carcass_45::Rq740Carcass_45()
    : SingleOrder(QStringLiteral("45"))
{
}

void Rq740Carcass_45::AddText(int kind, int iId, const QString &sText)
{
    m_entries.append(CarcassTextEntry{kind, iId, sText, QString(), QString(), QString()});
}

void Rq740Carcass_45::AddOrigin(int iId, const QString &sText)
{
    AddText(Origin, iId, sText);
}

void Rq740Carcass_45::AddRace(int iId, const QString &sText)
{
    AddText(Breed, iId, sText);
}

void Rq740Carcass_45::AddCategory(int iId, const QString &sText)
{
    AddText(Category, iId, sText);
}

void Rq740Carcass_45::AddCutting(int iId, const QString &sText)
{
    AddText(Cutting, iId, sText);
}

void Rq740Carcass_45::AddSlaughter(int iId, const QString &sText)
{
    AddText(Slaughter, iId, sText);
}

void Rq740Carcass_45::AddType(int iId, const QString &sText)
{
    AddText(Sex, iId, sText);
}

void Rq740Carcass_45::AddFormat(const QString &sText)
{
    // The id 0 is a placeholder, because SendEntries replaces the id of format and barcode entries
    // with the one of the family.
    m_entries.append(CarcassTextEntry{Format, 0, QString(), sText, QString(), QString()});
}

void Rq740Carcass_45::AddBarcode(const QString &sText)
{
    m_entries.append(CarcassTextEntry{Barcode, 0, QString(), QString(), sText, QString()});
}

void Rq740Carcass_45::AddBarcode2(const QString &sText)
{
    m_entries.append(CarcassTextEntry{Barcode2, 0, QString(), QString(), QString(), sText});
}

void Rq740Carcass_45::OpenCarcass(int iRep)
{
    // Entries added before the open are lost. The sends leave the list and department in place, so
    // one set of adds can serve several families.
    m_entries.clear();
    // Carcass records write 900 for department 0 whatever the family.
    m_department = DepartmentCode::ForStreamOpen(iRep, ScaleFamily::KL);
}

void Rq740Carcass_45::SendCarcass()
{
    SendEntries(Send{QStringLiteral("Command.045"), {Origin, Cutting, Slaughter, Format, Barcode}, 0});
}

void Rq740Carcass_45::SendCarcassVELDRA()
{
    SendEntries(Send{QStringLiteral("CommandVEL.045"),
                     {Origin, Cutting, Slaughter, Category, Breed, Sex, Format, Barcode, Barcode2},
                     1});
}

void Rq740Carcass_45::SendCarcassT422()
{
    SendEntries(Send{QStringLiteral("CommandT422.045"), {Origin}, 0});
}

void Rq740Carcass_45::SendEntries(const Send &send)
{
    // The department is empty until the first OpenCarcass, so a send before it throws instead of
    // writing a header without a valid department.
    if (!m_department)
        throw Error(QStringLiteral("Record 45: reparto non indicato"));
    QList<QStringList> records;
    for (const CarcassTextEntry &entry : m_entries) {
        // Kinds the family does not take are skipped without an error; a T422 send of one origin
        // and one format yields one row.
        if (!send.kinds.contains(entry.kind))
            continue;
        // A format added with id 0 goes out with 0 to KL and 1 to VELDRA, while an origin added
        // with id 12 keeps 12 for both.
        const int id = IsLabelPart(entry.kind) ? send.labelPartId : entry.id;
        records.append({QString::number(entry.kind), QString::number(id), entry.text, entry.format, entry.barcode,
                        entry.barcode2});
    }
    SendOrder(send.fileName, *m_department, records);
}

} // namespace rq740ol
