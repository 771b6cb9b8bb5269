#pragma once
// The six kinds of Non-Preset traceability texts (CarcassaMsg) and what sets
// their editors apart: one table row per kind drives window, store, print
// and send.
#include "ulvo95/core/archivestore.h"
#include "resources/strings/textid.h"
#include "ulvo95/core/enums.h"

#include <QString>

#include <span>

namespace ulvo::traceability {

struct CarcassKind
{
    CarcassTextKind kind;
    const char *windowName;   // "frmCarcassaOrigine"
    const char *rowsQuery;    // the kind's saved query, "qryFrmCarOrigine"
    TextId caption;           // window caption
    TextId positionWord;      // navigator: "Origine:3/7"
    TextId treeGroup;         // group node of the summary tree
    TextId title;             // print title, followed by the date
    int maxLength;            // characters of a text
    TextId limitLabel;        // "Lunghezza massima 40 caratteri"
    TextId codeLabel;         // shown followed by ":"
    TextId rangeMessage;      // the save's refusal of a code
    int icon;

    int digit() const { return static_cast<int>(kind); }
    // The kind as the sender and the print selection take it: "1" ... "9".
    QString digitText() const { return QString::number(digit()); }
};

// In menu order: origin, slaughter, cutting, category, breed, type.
std::span<const CarcassKind> carcassKinds();
// Throws std::out_of_range for a value that is no kind of text.
const CarcassKind &carcassKind(CarcassTextKind kind);

// The texts of one kind through its saved query; the kind is bound to every
// statement, so a code is unique within its kind only.
class CarcassaMsgStore : public ArchiveStore
{
public:
    CarcassaMsgStore(Database &db, const CarcassKind &kind);
};

} // namespace ulvo::traceability
