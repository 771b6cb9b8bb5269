#pragma once
// What the two network windows share: the nodes of their scale trees (each
// node carries its key) and the opening of another child window by name.
#include "ulvo95/departments/networklists.h"

#include <Qt>

#include <vector>

class QString;
class QTreeWidget;

namespace ulvo::departments {

inline constexpr int kNodeKeyRole = Qt::UserRole;

// The available or the linked tree: a node per network (a separate one for
// its scales without machine department), a node per machine department,
// the scales below. `networkMark` precedes the network number ("#" or "# ").
// Network nodes expanded, the first node selected.
void fillAssignmentTree(QTreeWidget *tree, const std::vector<departments::NetworkLists::ScaleRow> &rows,
                        const QString &networkMark);
// Store department, network, machine department, scale; everything expanded.
void fillSummaryTree(QTreeWidget *tree, const std::vector<departments::NetworkLists::ScaleRow> &rows);

// Shows the main window's child window of that name (nothing without one).
void openChildWindow(const QString &windowName);

} // namespace ulvo::departments
