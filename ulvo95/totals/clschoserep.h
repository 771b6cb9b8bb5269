#pragma once
// The department choice of the product reports: shows "Scelta reparto"
// modally and keeps the choice as text, a department code or "*" for all.
#include <QString>

class QWidget;

namespace ulvo::totals {

class clsChoseRep
{
public:
    explicit clsChoseRep(QWidget *parent = nullptr) : m_parent(parent) {}

    // True when the user confirmed; Annulla or the close box cancel the
    // print and leave Reparto as it was.
    bool Execute();
    QString Reparto() const { return m_reparto; }

private:
    QWidget *m_parent;
    QString m_reparto;
};

} // namespace ulvo::totals
