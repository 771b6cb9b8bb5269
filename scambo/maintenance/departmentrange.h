#pragma once
// The department choice with its family and the product code range, as the
// clearing and the bulk-change windows both show them inside a frame.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ulvo::scambo::maintenance {

struct DepartmentRange
{
    QComboBox *cmbReparto = nullptr;
    QLabel *lblFamily = nullptr;
    QLineEdit *txtFrom = nullptr;
    QLineEdit *txtTo = nullptr;
};

// Lays the four controls out in frame: department and family on the first
// row (the family box spanning familySpan columns), "Da"/"A" on the second.
DepartmentRange BuildDepartmentRange(QGroupBox *frame, int familySpan);

} // namespace ulvo::scambo::maintenance
