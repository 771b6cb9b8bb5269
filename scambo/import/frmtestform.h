#pragma once
// The test window of the command TEST_FORM ("Form1"): fixed actions that
// run other commands' windows, open the flag transcoding window and load the
// barcode formats, ignoring every result.
#include <QWidget>

#include <functional>

class QPushButton;

namespace ulvo::scambo::import {

class frmTestForm : public QWidget
{
    Q_OBJECT

public:
    // runCommandLine: runs a command line as the dispatcher does.
    explicit frmTestForm(std::function<void(const QString &)> runCommandLine);

    QPushButton *Command[5] = {};

private:
    std::function<void(const QString &)> m_run;
};

} // namespace ulvo::scambo::import
