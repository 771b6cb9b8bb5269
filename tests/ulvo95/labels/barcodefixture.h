#pragma once
// What the barcode editor tests share: the editor on fresh databases, a
// store whose KL and VELDRA scales are in use with a driver folder of its
// own, and the user's ways of choosing a type and typing a mask.
#include "tests/ulvo95/transmission/logrows.h"
#include "tests/ulvo95/transmission/networkrows.h"
#include "tests/ulvo95/widgets/archivefixture.h"
#include "ulvo95/labels/barcodeform.h"
#include "ulvo95/transmission/networkrebuild.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace ulvo::labels::test {

using ulvo::test::DriverFolder;

class BarCodeTest : public ulvo::test::EditorTest
{
protected:
    // Rows as code, description, type, mask, print target.
    static void formats(const QString &values)
    {
        run(QStringLiteral("INSERT INTO BarCode (CodBarCode, DesBarCode, TipoBarCode, ValBarCode, TipoStampa) "
                           "VALUES ") + values);
    }
    // A store with KL and VELDRA departments in use, its network written.
    void withScales()
    {
        for (const char *sql : ulvo::test::kNetworks)
            run(QString::fromUtf8(sql));
        transmission::BuildNetwork(ulvo::shared().gDatabase);
    }
    // The user picks a type from the list.
    static void choose(BarCodeForm &w, int type)
    {
        w.cmbFields->setCurrentIndex(type);
        emit w.cmbFields->activated(type);
    }
    // The user replaces the whole mask.
    static void typeMask(BarCodeForm &w, const QString &mask)
    {
        w.mskFields->selectAll();
        QTest::keyClick(w.mskFields, Qt::Key_Delete);
        w.mskFields->home(false);
        QTest::keyClicks(w.mskFields, mask);
    }
    // The positions the mask box shows, counted on the empty box.
    static int emptyPositions(const BarCodeForm &w)
    {
        w.mskFields->clear();
        return int(w.mskFields->displayText().count(QLatin1Char('_')));
    }
    QStringList seen() const
    {
        QStringList texts;
        for (const auto &m : notifier.seen)
            texts.append(m.text);
        return texts;
    }
    static std::vector<QString> jobs()
    {
        std::vector<QString> names;
        for (const ulvo::test::LogRow &row : ulvo::test::logRows())
            names.push_back(row.command);
        return names;
    }
    QByteArray command(const QString &name) const { return driver.read(QStringLiteral("Com-File/") + name); }

    DriverFolder driver;
};

} // namespace ulvo::labels::test
