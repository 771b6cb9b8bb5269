#pragma once
// The picture shown between the login and the main window.
#include <QWidget>

namespace ulvo::shell {

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
};

} // namespace ulvo::shell
