#pragma once
// What the traceability editors share beyond the archive-form template: the
// row a summary-tree node names and the print of a table under its dated
// title.
#include <QString>

#include <optional>

class QTreeWidgetItem;

namespace ulvo::reports {
class ReportControl;
}

namespace ulvo::traceability {

// Back from the summary tab: root and group read as the first row; without a
// node, on an empty table, or with a node of a row no longer there (a tree
// older than the rows), nothing, so the shown row stays.
std::optional<int> rowOfTreeNode(const QTreeWidgetItem *node, int count);

// The save's checks of a numbered text, in order: the code a whole number
// from 1 to max (else rangeMessage), the one check of scale texts (a
// character the scales cannot show, named with the text's field, or "|"),
// no line break; the message of the first that fails.
std::optional<QString> checkNumberedText(const QString &code, qint64 max, const QString &text, const QString &field,
                                         int rangeMessage);

// Runs the report file with formula 0 "00_Titolo='" title, today's date and
// "'", and the selection where one is given. False when it did not run (the
// control's lastError says why).
bool PrintTitled(reports::ReportControl &control, const char *reportFile, const QString &title,
                 const QString &selection, int destination);

} // namespace ulvo::traceability
