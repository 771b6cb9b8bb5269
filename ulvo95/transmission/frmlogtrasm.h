#pragma once
// The transmission log window: how many rows the log holds, its print, its
// emptying and the network test. The rows themselves are read in the print.
#include "ulvo95/reports/reportcontrol.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ulvo::transmission {

class frmLogTrasm : public QWidget
{
    Q_OBJECT
public:
    // Tests every machine of the network and logs the outcome under the given
    // time stamp ("dd/MM/yyyy HH:mm:ss"); true when a machine did not answer.
    using NetworkTest = std::function<bool(const QString &timeStamp)>;

    // What the print hands the report control, after its reset: the report
    // file, data file 0 and formula entries 0 to 5 in order. It sets no
    // selection formula (the whole log) and no destination (the control's own).
    struct LogReport
    {
        QString reportFile;
        QString dataFile;
        QStringList formulas;
    };

    explicit frmLogTrasm(QWidget *parent = nullptr);

    void LoadCaptions();
    // The button "Test rete" is enabled once the window has a network test.
    void setNetworkTest(NetworkTest test);
    // The log's print for the report layer: "errorlog.rpt" of the report
    // folder, the application database as data file 0, and the title and
    // column captions "00_Titolo= '...'" to "05_Pagina= '...'".
    static LogReport Report();

    // Prints the log; it takes the program's context, and a failure is shown
    // through the notifier.
    reports::ReportControl cryErrorLog;

    QTabWidget *SSTab1 = nullptr;
    QGroupBox *frmLabels[2] = {};
    QLineEdit *txtDes = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdTestRete = nullptr;
    QPushButton *cmdSvuota = nullptr;
    QPushButton *cmdChiudi = nullptr;
    QLabel *Image1 = nullptr;
    // 0 a full waste bin, 1 an empty one.
    QPixmap ImageList1[2];

private:
    void showCount(qint64 count);
    void cmdReport_Click();
    void cmdChiudi_Click();
    void cmdSvuota_Click();
    void cmdTestRete_Click();

    NetworkTest m_networkTest;
};

} // namespace ulvo::transmission
