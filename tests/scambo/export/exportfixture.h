#pragma once
// A store for the totals export: KL departments 5, 6 and 9, T422 department
// 8, a few products, and helpers that write totals rows and read files.
#include "tests/scambo/export/exportfiles.h"
#include "tests/scambo/queryregistration.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "scambo/export/exportengine.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <ostream>

namespace ulvo::test {

// A case of what an export of one day leaves out: its name, the family the
// run asks for, and what the export says it left out (empty: nothing).
struct LeftOutCase
{
    const char *name;
    ConfigTypeCode family;
    const char *told;
};

class ExportFixture : public SharedDbTest
{
protected:
    void SetUp() override
    {
        scambotest::registerOnce<&scambo::exporting::registerExportQueries>();
        SharedDbTest::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
        shared().gValEuro = 1936.27;
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Macelleria'), "
                           "(6, 'Gastronomia'), (8, 'Confezioni'), (9, 'Salumi')"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(1, 'KL', 0, 1), (4, 'T422', 1, 2)"));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(5, 1, 1), (6, 1, 2), (9, 1, 3), (8, 4, 1)"));
        // The scale text of 6/7 carries its codes and a second line.
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, DesPlu) VALUES "
                           "(5, 1, 0, 'Prosciutto crudo'), "
                           "(6, 7, 0, char(27) || '<L>' || char(27) || '<V>Lasagne|' || char(27) || '<R>al ragù|'), "
                           "(9, 4, 0, 'Salame'), "
                           "(8, 3, 0, 'Arrosto')"));
    }

    // A product total: stamp, department, product, value in cents, weight
    // in grams, sales.
    static void Plu(const char *table, const char *stamp, int department, int product, double cents, int grams,
                    int sales)
    {
        run(QStringLiteral("INSERT INTO %1 (IdData, CodReparto, CodPlu, BCodCustomer, SalesValue, SalesWI, "
                           "TransactionCount) VALUES ('%2', %3, %4, 0, %5, %6, %7)")
                .arg(QLatin1String(table), QLatin1String(stamp))
                .arg(department)
                .arg(product)
                .arg(cents)
                .arg(grams)
                .arg(sales));
    }
    // A product subtotal, read from the scales of family (a ScaleFamily).
    static void SubPlu(int family, int department, int product, double cents, int grams, int sales)
    {
        Plu("Total_Plu_Tmp", "2026-03-07 10:00:00", department, product, cents, grams, sales);
        run(QStringLiteral("UPDATE Total_Plu_Tmp SET CodGroupScale = %1 WHERE rowid = last_insert_rowid()").arg(family));
    }

    static scambo::exporting::ExportField Field(const char *column, int start, int len, const char *type,
                                                const char *valDefault = "")
    {
        return {QString::fromLatin1(column), 0, start, len, QString::fromLatin1(type), QString::fromLatin1(valDefault)};
    }

    // The configuration "DEMO" of type: days as yyyymmdd, amounts with two
    // decimals after separator; its fields are the test's.
    static scambo::exporting::ExportConfig DemoConfig(const char *type, const char *separator)
    {
        scambo::exporting::ExportConfig config;
        config.name = QStringLiteral("DEMO");
        config.type = QString::fromLatin1(type);
        config.formats.dateFormat = QStringLiteral("yyyymmdd");
        config.formats.separator = QString::fromLatin1(separator);
        config.formats.decimals = 2;
        return config;
    }
    // A run of family over one day of March 2026 into "totali.txt", what it
    // leaves out said in *leftOut.
    scambo::exporting::ExportRun DayRun(ConfigTypeCode family, int day, QString *leftOut) const
    {
        scambo::exporting::ExportRun job;
        job.path = Path("totali.txt");
        job.family = family;
        job.from = QDateTime(QDate(2026, 3, day), QTime(0, 0, 0));
        job.to = QDateTime(QDate(2026, 3, day), QTime(23, 59, 59));
        *leftOut = QStringLiteral("not set");
        job.leftOut = leftOut;
        return job;
    }

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static QByteArray Read(const QString &path) { return exporttest::Read(path); }
    static void Write(const QString &path, const QByteArray &bytes) { exporttest::Write(path, bytes); }
    static QByteArray Expected(const char *name) { return Read(QStringLiteral(ULVO_TEST_DATA "/") + QLatin1String(name)); }

    QTemporaryDir m_dir;
};

} // namespace ulvo::test
