#pragma once
// The six kinds of Non-Preset traceability texts (CarcassaMsg) and what sets
// their editors apart: one table row per kind drives window, store, print
// and send.
#include "ulvo95/core/archivestore.h"
#include "ulvo95/core/enums.h"

#include <QString>

#include <span>

namespace ulvo::traceability {

struct CarcassKind
{
    CarcassTextKind kind;
    const char *windowName;   // "frmCarcassaOrigine"
    const char *rowsQuery;    // the kind's saved query, "qryFrmCarOrigine"
    int caption;              // window caption
    int positionWord;         // navigator: "Origine:3/7"
    int treeGroup;            // group node of the summary tree
    int title;                // print title, followed by the date
    int maxLength;            // characters of a text
    int limitLabel;           // "Lunghezza massima 40 caratteri"
    int codeLabel;            // shown followed by ":"
    int rangeMessage;         // the save's refusal of a code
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
