#pragma once
// The barcode formats (table BarCode): code 0 is the receipt's, 1 to 9 the
// labels'. A format is a barcode type and a mask of one character per
// position: a digit stands for itself, a letter for what the scale puts
// there. The saved queries here are the ones the barcode sender and the
// product editors read too.
#include "ulvo95/core/archivestore.h"
#include "dbaccess/namedqueries.h"

#include <span>

namespace ulvo::labels {

// BarCodeType: the value is the index in the editors' type list.
struct BarCodeType
{
    const char *text;
    int positions;  // characters of its mask
};
inline constexpr BarCodeType kBarCodeTypes[] = {{"EAN13", 13}, {"UPC13", 13}, {"UPC12", 12}, {"EAN8", 8}};

// The mask positions of a type; 0 for a value that is no type.
int maskPositions(int type);

// BarCodePrintTarget of the receipt format; the label formats store 0.
enum BarCodePrintTarget { ReceiptAndTalon = 0, ReceiptOnly = 1, TalonOnly = 2 };

class BarCodeStore : public ArchiveStore
{
public:
    // The rows an editor shows: the receipt's row 0 or the label formats.
    enum class Rows { Receipt, Labels };
    BarCodeStore(Database &db, Rows rows);

    static std::span<const NamedQuery> queries();
};

} // namespace ulvo::labels
