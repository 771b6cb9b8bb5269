// The product import of 100,000 KL products (department, code, price, EAN
// and six number or flag fields) against a raw prepared insert of the same
// rows into Plu in one transaction, in one run. The plain lines carry no
// text, so they update products already stored (a new product without its
// description is refused); the lines with one rich-text line each make new
// products. The floor: the same rows bound straight through SQLite's own
// prepared statement. A product made from a line with text also stores that
// text three ways (its rich text line, its scale text and its short
// description, which the import must write): the new products are measured
// against the raw insert of the same rows with those three texts as the
// import stores them, and with what a new product holds beyond its line (the
// product editor's new product: its article, quantity, dates...) where the
// table's declared default does not give it, taken from one import made
// beforehand; that insert stops the run unless it stores the import's rows
// (but for their moment). Goals: at most
// 1.2 times that insert for the new products, at most 2 times the raw
// insert for the products updated. Each figure is the median of three
// interleaved rounds.
#include "database/dbcreate.h"
#include "scambo/import/importrun.h"
#include "dbaccess/dbtransaction.h"
#include "ulvo95/core/sharedstate.h"

#include "bench/ratioreporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <vector>

namespace {

using ulvo::scambo::import::ImportConfig;
using ulvo::scambo::import::MakeField;

const int kProducts = bench::Sized(100000, 200);

struct Row
{
    int code;
    double price;
    QString ean;
    int numbers[6];
    // As the import of its line with text stores them.
    QString rtf;
    QString desPlu;
    QString desShort;
    QString article;
};

// The six number or flag columns, with their positions after the EAN.
const char *const kNumbers[6] = {"Quantita", "SogliaPeso1", "SogliaPezzi1", "DurataData1", "fAttivo", "Banco-Prepak"};

class Store
{
public:
    Store()
    {
        ulvo::createDatabases(m_dir.path());
        db().open(path(QStringLiteral("ScaleApp.mdb")), path(QStringLiteral("Scale.mdb")));
        db().execSql(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'Salumi')"));
        db().execSql(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES (1, 'KL', 0, 1)"));
        db().execSql(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES (5, 1, 1)"));
        QByteArray plain, rich;
        for (int code = 1; code <= kProducts; ++code) {
            Row r{code, (100 + code % 900) / 100.0, QStringLiteral("8001%1").arg(code, 9, 10, QLatin1Char('0')),
                  {code % 50, code % 1000, code % 99, code % 30, code % 2, code % 2}, {}, {}, {}, {}};
            rows.push_back(r);
            QByteArray line = "0005" + QByteArray::number(code).rightJustified(6, '0')
                + QByteArray::number(100 + code % 900).rightJustified(8, '0') + r.ean.toLatin1();
            for (int n : r.numbers)
                line += QByteArray::number(n).rightJustified(4, '0');
            plain += line + "\r\n";
            rich += line + "Prodotto " + QByteArray::number(code).rightJustified(11, ' ') + "\r\n";
        }
        write(QStringLiteral("plain.txt"), plain);
        write(QStringLiteral("rich.txt"), rich);
        storedTexts();
        // Every benchmark starts from a table emptied of as many rows: the
        // first to run does not pay alone for the file's growth.
        filled();
        empty();
    }

    static ulvo::Database &db() { return ulvo::shared().gDatabase; }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    static void empty() { db().execSql(QStringLiteral("DELETE FROM Plu")); }
    // The products of the lines, each with its description, as a shop holds
    // them before a price update.
    static void filled()
    {
        empty();
        db().execSql(QStringLiteral(
            "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, PzUnita, EAN, Quantita, SogliaPeso1, SogliaPezzi1, "
            "DurataData1, fAttivo, \"Banco-Prepak\", fEdit, LastEdit, DesPlu, DesPlushort) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT 5, i, 0, (100 + i % 900) / 100.0, printf('8001%09d', i), i % 50, i % 1000, i % 99, i % 30, "
            "i % 2, i % 2, 1, '2026-03-05 09:07:30', printf('Prodotto %d', i), printf('Prodotto %d', i) FROM n")
                         .arg(kProducts));
    }

    static ImportConfig config(bool withText)
    {
        ImportConfig c;
        c.name = QStringLiteral("BENCH");
        c.type = QStringLiteral("KL");
        c.fields = {MakeField("CodReparto", 1, 4, "int"), MakeField("CodPlu", 5, 6, "int"),
                    MakeField("PzUnita", 11, 8, "crcy"), MakeField("EAN", 19, 13, "text")};
        for (int i = 0; i < 6; ++i)
            c.fields << MakeField(kNumbers[i], 32 + 4 * i, 4, "int");
        if (withText)
            c.fields << MakeField("DesPluRTF1", 56, 20, "rtf", "PLU", "", "A");
        return c;
    }

    // Whether Plu holds the rows of the import made beforehand, but for the
    // moment of the change: what the raw insert with text must store.
    bool holdsTheImportedRows() const
    {
        const QString differing = QStringLiteral("SELECT %1 FROM Plu EXCEPT SELECT %1 FROM temp.ImportedPlu");
        QSqlQuery q = db().execSql(QStringLiteral("SELECT (SELECT count(*) FROM Plu) = (SELECT count(*) FROM "
                                                  "temp.ImportedPlu) AND NOT EXISTS (%1)")
                                       .arg(differing.arg(m_compared)));
        return q.next() && q.value(0).toInt() == 1;
    }

    std::vector<Row> rows;
    // The columns a new product holds beyond its line, and their values, the
    // same for every product.
    QStringList newColumns;
    QVariantList newValues;

private:
    // The texts and the other columns the import stores for the lines with text.
    void storedTexts()
    {
        empty();
        ulvo::scambo::import::ImportRun run;
        run.config = config(true);
        run.path = path(QStringLiteral("rich.txt"));
        run.max = kProducts;
        ulvo::scambo::import::ImportPlu(db(), run);
        QSqlQuery q = db().execSql(QStringLiteral("SELECT * FROM Plu ORDER BY CodPlu"));
        QStringList own{QStringLiteral("CodReparto"), QStringLiteral("CodPlu"), QStringLiteral("CodCustomer"),
                        QStringLiteral("PzUnita"), QStringLiteral("EAN"), QStringLiteral("fEdit"),
                        QStringLiteral("LastEdit"), QStringLiteral("DesPluRTF1"), QStringLiteral("DesPlu"),
                        QStringLiteral("DesPlushort"), QStringLiteral("CodArticolo")};
        for (const char *number : kNumbers)
            own << QLatin1String(number);
        // A column holding what the table declares as its default is left
        // to it, as the raw insert of the same row would.
        QHash<QString, QString> declared;
        QStringList compared;
        QSqlQuery info = db().execSql(QStringLiteral("PRAGMA table_info(Plu)"));
        while (info.next()) {
            if (info.value(1).toString() != QLatin1String("LastEdit"))
                compared << QLatin1Char('"') + info.value(1).toString() + QLatin1Char('"');
            QString text = info.value(4).toString();
            if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
                text = text.mid(1, text.size() - 2);
            if (!info.value(4).isNull())
                declared.insert(info.value(1).toString(), text);
        }
        bool first = true;
        while (q.next()) {
            Row &r = rows[std::size_t(q.value(QStringLiteral("CodPlu")).toInt() - 1)];
            r.rtf = q.value(QStringLiteral("DesPluRTF1")).toString();
            r.desPlu = q.value(QStringLiteral("DesPlu")).toString();
            r.desShort = q.value(QStringLiteral("DesPlushort")).toString();
            r.article = q.value(QStringLiteral("CodArticolo")).toString();
            // The first product's: every product holds the same.
            for (int i = 0; first && i < q.record().count(); ++i) {
                const QString name = q.record().fieldName(i);
                const auto held = declared.constFind(name);
                if (!own.contains(name) && !q.value(i).isNull()
                    && (held == declared.cend() || *held != q.value(i).toString())) {
                    newColumns << QLatin1Char('"') + name + QLatin1Char('"');
                    newValues << q.value(i);
                }
            }
            first = false;
        }
        m_compared = compared.join(QLatin1String(", "));
        db().execSql(QStringLiteral("CREATE TEMP TABLE ImportedPlu AS SELECT * FROM Plu"));
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QTemporaryDir m_dir;
    QString m_compared;  // the columns of Plu but LastEdit, quoted and joined
};

Store &store()
{
    static Store s;
    return s;
}

void import(benchmark::State &state, bool withText)
{
    Store &s = store();
    for (auto _ : state) {
        state.PauseTiming();
        if (withText)
            Store::empty();
        else
            Store::filled();
        ulvo::scambo::import::ImportRun run;
        run.config = Store::config(withText);
        run.path = s.path(withText ? QStringLiteral("rich.txt") : QStringLiteral("plain.txt"));
        run.max = kProducts;
        state.ResumeTiming();
        if (ulvo::scambo::import::ImportPlu(Store::db(), run) != ulvo::scambo::ExitCode::Success)
            state.SkipWithError("the import logged errors");
    }
}

void BM_ImportPlu(benchmark::State &state)
{
    import(state, false);
}

void BM_ImportPluRichText(benchmark::State &state)
{
    import(state, true);
}

// The rows bound through Qt's prepared query in one transaction; withText:
// with the three texts the import stores for a line with text, and what it
// stores for a new product beyond its line.
void rawInsert(benchmark::State &state, bool withText)
{
    Store &s = store();
    const QString texts =
        withText ? QStringLiteral(", DesPluRTF1, DesPlu, DesPlushort, CodArticolo, ") + s.newColumns.join(QStringLiteral(", "))
                 : QString();
    const QString textValues =
        withText ? QStringLiteral(", ?, ?, ?, ?") + QStringLiteral(", ?").repeated(s.newValues.size()) : QString();
    for (auto _ : state) {
        state.PauseTiming();
        Store::empty();
        state.ResumeTiming();
        ulvo::DbTransaction transaction(Store::db());
        QSqlQuery insert = Store::db().prepareSql(
            QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, PzUnita, EAN, Quantita, SogliaPeso1, "
                           "SogliaPezzi1, DurataData1, fAttivo, \"Banco-Prepak\", fEdit, LastEdit%1) "
                           "VALUES (5, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, '2026-03-05 09:07:30'%2)")
                .arg(texts, textValues));
        for (const Row &r : s.rows) {
            insert.addBindValue(r.code);
            insert.addBindValue(r.price);
            insert.addBindValue(r.ean);
            for (int n : r.numbers)
                insert.addBindValue(n);
            if (withText) {
                insert.addBindValue(r.rtf);
                insert.addBindValue(r.desPlu);
                insert.addBindValue(r.desShort);
                insert.addBindValue(r.article);
                for (const QVariant &value : std::as_const(s.newValues))
                    insert.addBindValue(value);
            }
            if (!insert.exec())
                state.SkipWithError("raw insert failed");
        }
        transaction.commit();
        state.PauseTiming();
        if (withText && !s.holdsTheImportedRows()) {
            state.SkipWithError("the raw insert stores other rows than the import");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_RawInsert(benchmark::State &state)
{
    rawInsert(state, false);
}

// The floor of the new products with text.
void BM_RawInsertWithText(benchmark::State &state)
{
    rawInsert(state, true);
}

// The floor: the same rows and values bound straight through SQLite.
void BM_SqliteInsert(benchmark::State &state)
{
    Store &s = store();
    sqlite3 *handle = *static_cast<sqlite3 *const *>(Store::db().connection().driver()->handle().data());
    for (auto _ : state) {
        state.PauseTiming();
        Store::empty();
        state.ResumeTiming();
        ulvo::DbTransaction transaction(Store::db());
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(handle,
                           "INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, PzUnita, EAN, Quantita, SogliaPeso1, "
                           "SogliaPezzi1, DurataData1, fAttivo, \"Banco-Prepak\", fEdit, LastEdit) "
                           "VALUES (5, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, '2026-03-05 09:07:30')",
                           -1, &insert, nullptr);
        for (const Row &r : s.rows) {
            sqlite3_bind_int(insert, 1, r.code);
            sqlite3_bind_double(insert, 2, r.price);
            sqlite3_bind_text16(insert, 3, r.ean.utf16(), int(r.ean.size() * sizeof(char16_t)), SQLITE_STATIC);
            for (int i = 0; i < 6; ++i)
                sqlite3_bind_int(insert, 4 + i, r.numbers[i]);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        transaction.commit();
    }
}

BENCHMARK(BM_ImportPlu)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportPluRichText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawInsertWithText)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The rich-text lines need the text layout of a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char *> args = bench::InterleavedRounds(argc, argv, 3);
    const int count = int(args.size()) - 1;
    return bench::RunAndPrintRatios(
        count, args.data(),
        {bench::Ratio{"BM_ImportPlu/iterations:1", "BM_RawInsert/iterations:1",
                      "import updating 100,000 KL products / raw insert", 2},
         bench::Ratio{"BM_ImportPluRichText/iterations:1", "BM_RawInsertWithText/iterations:1",
                      "import of 100,000 new products, one rich-text line each / raw insert of the rows it stores", 1.2},
         bench::Ratio{"BM_ImportPluRichText/iterations:1", "BM_RawInsert/iterations:1",
                      "import of 100,000 new products, one rich-text line each / raw insert without texts"},
         bench::Ratio{"BM_ImportPlu/iterations:1", "BM_SqliteInsert/iterations:1",
                      "import / SQLite prepared insert (the floor)"},
         bench::Ratio{"BM_RawInsert/iterations:1", "BM_SqliteInsert/iterations:1",
                      "raw insert / SQLite prepared insert"}});
}
