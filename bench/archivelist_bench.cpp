// The customer list with 10,000 customers printed to a PDF file through the
// report control: definition read and checked, rows read, every page
// painted. Goal: under 3 s per print.
#include "ratioreporter.h"

#include "database/dbcreate.h"
#include "ulvo95/reports/archivelists.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QPrinter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const int kCustomers = bench::Sized(10000, 100);
constexpr int kCustomerList = 13;

// Only the loop body is timed. Making the databases, filling the table and setting up the printer
// run once before it.
void BM_CustomerList(benchmark::State &state)
{
    QTemporaryDir dir;
    ulvo::createDatabases(dir.path());
    {
        // The handle and query end with this block, but the connection stays registered as
        // "bench", so the report context can fetch it by name below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(QDir(dir.path()).filePath(QStringLiteral("ScaleApp.mdb")));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS dati"));
        // Binding the path, rather than pasting it into the statement, means a quote in it needs
        // no escaping.
        q.addBindValue(QDir(dir.path()).filePath(QStringLiteral("Scale.mdb")));
        q.exec();
        // The recursive query counts from 1 to kCustomers, so row 7 becomes code 7, "Cliente
        // numero 7 di via Roma".
        q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO Cliente (CodCliente, DesCliente) "
                              "SELECT i, 'Cliente numero ' || i || ' di via Roma' FROM n")
                   .arg(kCustomers));
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("list.pdf")));
    const ulvo::reports::ReportContext context{QSqlDatabase::database(QStringLiteral("bench")),
                                               QStringLiteral(ULVO_REPORT_DIR),
                                               QDir(dir.path()).filePath(QStringLiteral("ScaleApp.mdb")), 1, &printer};
    ulvo::reports::ReportControl control;
    control.setContext(context);
    control.Destination(ulvo::reports::ReportControl::Printer);
    for (auto _ : state) {
        // Setting up the list is inside the loop, so its cost counts in each print.
        ulvo::reports::setArchiveList(control, kCustomerList, context, QDate::currentDate());
        if (!control.Action(1)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(control.lastError().toStdString().c_str());
            break;
        }
    }
    state.counters["rows"] = kCustomers;
}

BENCHMARK(BM_CustomerList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which loads the platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int result = bench::RunAndPrintRatios(argc, argv, {});
    // By now the benchmark's context, which held a handle to this connection, has been destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return result;
}
