#pragma once
// A store with a KL, a T422 and a VELDRA network both in the database and in
// the stand-in driver's folder, products sent to every scale, and helpers to
// book sales and to see what the scales and the totals tables hold.
#include "tests/rq740ol/driverfolder.h"
#include "tests/rq740ol/simulatedstore.h"
#include "tests/support/recordingnotifier.h"
#include "tests/ulvo95/core/dbfixture.h"

#include "rq740ol/driverclaim.h"
#include "rq740ol/error.h"
#include "rq740ol/rq740pludelete_4.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/totals/dayclose.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

namespace ulvo::test {

// A family of the store as the closing tests name it.
struct Family
{
    const char *name;  // as the simulator's dump names it
    rq740ol::ScaleFamily family;
    int failedBit;  // its closing's result when refused
    const char *machines;  // the IdScale list of the machine totals it reads

    int closeDay() const { return totals::CloseDay(shared().gDatabase, family); }
};

inline void PrintTo(const Family *f, std::ostream *os)
{
    *os << f->name;
}

inline const Family kKl{"KL", rq740ol::ScaleFamily::KL, totals::kKlFailed, "1, 2, 3"};
inline const Family kT422{"T422", rq740ol::ScaleFamily::T422, totals::kT422Failed, "20, 21"};
inline const Family kVeldra{"VELDRA", rq740ol::ScaleFamily::VELDRA, totals::kVeldraFailed, ""};

// What the records allow a scale to do beside a sale, and the simulator
// books on request (see driver/salesbook.h): a return its product and
// department lines do not count, a void, a discount on a product or on a
// receipt, each on a receipt of its own or given on a line already sold
// (NoReceipt: no count moves anywhere).
enum class BookedEvent {
    UncountedReturn,
    Void,
    PluDiscount,
    ReceiptDiscount,
    PluDiscountNoReceipt,
    ReceiptDiscountNoReceipt,
};

// A person who answers every question of a closing Sì, or every one No.
inline const auto kYes = [](rq740ol::ScaleFamily, const QString &) { return true; };
inline const auto kNo = [](rq740ol::ScaleFamily, const QString &) { return false; };

// The store as the closing tests start from it, made by the first test of
// the program and copied for each test after it: the products and the
// operators reach the scales through nine runs of the driver, which cost
// more than the copy of two databases and a folder.
class PreparedStore
{
public:
    static PreparedStore &instance()
    {
        static PreparedStore store;
        return store;
    }
    bool ready() const { return m_ready; }
    // Keeps the databases' folder and the driver's folder as they are.
    void keep(const QString &databases, const QString &driver)
    {
        m_ready = CopyTree(databases, m_dir.filePath(QStringLiteral("databases")))
            && CopyTree(driver, m_dir.filePath(QStringLiteral("driver")));
    }
    // Puts what was kept over the test's own folders.
    bool copyInto(const QString &databases, const QString &driver) const
    {
        return CopyTree(m_dir.filePath(QStringLiteral("databases")), databases)
            && CopyTree(m_dir.filePath(QStringLiteral("driver")), driver);
    }

private:
    // The files and folders of from into to, over what is there; the links
    // (the stand-in driver's programs, which every driver folder links in
    // itself) are left out.
    static bool CopyTree(const QString &from, const QString &to)
    {
        if (!QDir().mkpath(to))
            return false;
        const QFileInfoList entries =
            QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isSymLink())
                continue;
            if (entry.isDir()) {
                if (!CopyTree(entry.filePath(), target))
                    return false;
                continue;
            }
            QFile::remove(target);
            if (!QFile::copy(entry.filePath(), target))
                return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    bool m_ready = false;
};

class ClosingFixture : public SharedDbTest
{
protected:
    void SetUp() override
    {
        PreparedStore &prepared = PreparedStore::instance();
        if (prepared.ready()) {
            ASSERT_TRUE(prepared.copyInto(DatabaseFolder(), folder.root()));
        }
        SharedDbTest::SetUp();
        Notifier::install(&notifier);
        if (prepared.ready())
            return;
        WriteStore();
        rq740ol::test::WriteNetwork();
        rq740ol::test::SendProducts();
        rq740ol::test::SendOperators();
        if (HasFailure())
            return;
        // Kept closed, as every test after this one opens it.
        db().close();
        prepared.keep(DatabaseFolder(), folder.root());
        SharedDbTest::SetUp();
    }
    QString DatabaseFolder() const { return QFileInfo(m_folder.app()).absolutePath(); }
    void TearDown() override
    {
        totals::setProgress({});
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }

    // KL host 1: scales 1 and 2 of department 5, scale 3 of department 6;
    // T422 host 4: machines 20 and 21 of department 8; VELDRA host 5: scale
    // 30 of department 9. Departments 5 and 8 keep carcass totals.
    static void WriteStore()
    {
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, fCarcassa, fCarcassaClearTot) VALUES "
                           "(5, 'Macelleria', 1, 1), (6, 'Gastronomia', 0, 0), (8, 'Confezioni', 1, 1), "
                           "(9, 'Serie R', 0, 0)"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(1, 'KL', 0, 1), (4, 'T422', 1, 2), (5, 'R', 2, 3)"));
        run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, IdReparto_Scale) VALUES "
                           "(1, 1, 0, 1), (2, 1, 1, 1), (3, 1, 2, 2), (20, 4, 0, 1), (21, 4, 1, 1), (30, 5, 0, 1)"));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(0, 1, 0), (5, 1, 1), (6, 1, 2), (8, 4, 1), (0, 5, 0), (9, 5, 1)"));
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu) VALUES (8, 31, 0, 0), "
                           "(8, 32, 0, 0)"));
        run(QStringLiteral("INSERT INTO Iva (CodIva, ValoreIva) VALUES (4, 10)"));
        // The operators and the group the simulated scales sell with.
        run(QStringLiteral("INSERT INTO Operatore (CodOperatore, NomeOperatore) VALUES (1, 'Mario'), (2, 'Giulia')"));
        run(QStringLiteral("INSERT INTO GruppoMerc (CodGruppoMerc, DesGruppoMerc) VALUES (3, 'Carni')"));
    }

    // The products the scales were sent, in the archive as a send leaves
    // them (sent, none changed since); T422's are there already.
    static void ArchiveSentProducts()
    {
        run(QStringLiteral("INSERT INTO Plu (CodReparto, CodPlu, CodCustomer, fSubPlu, fAttivo, fEdit) VALUES "
                           "(5, 1, 0, 0, 0, 0), (5, 2, 0, 0, 0, 0), (0, 100, 0, 0, 0, 0), (6, 7, 0, 0, 0, 0), "
                           "(9, 51, 0, 0, 0, 0), (9, 52, 0, 0, 0, 0)"));
    }

    // The common products alone: the department products leave the KL and
    // VELDRA scales, so that every sale they book is of product 100 of
    // department 0 (sent to them as department 900). T422 has no common
    // products: its machines keep theirs.
    static void KeepOnlyCommonProducts()
    {
        struct Department
        {
            int department;
            std::initializer_list<int> plus;
        };
        for (const Department &d : {Department{5, {1, 2}}, Department{6, {7}}, Department{9, {51, 52}}}) {
            rq740ol::Rq740PluDelete_4 deletes;
            deletes.OpenPluDelete(d.department, int(d.plus.size()), 1);
            for (const int plu : d.plus)
                deletes.AddPluDelete(plu);
            deletes.SendPluDelete(1);
            ASSERT_FALSE(deletes.IsError()) << deletes.MessageLog().toStdString();
        }
    }

    // Sales on the scale until one of them is of a carcass's cut (the
    // products are drawn at random): how many were booked.
    int SellACarcass(int scale) const
    {
        for (int booked = 1; booked <= 60; ++booked) {
            BookSales(1, scale);
            for (const QString &line : folder.dump()) {
                if (line.startsWith(QLatin1String("vendita ")) && line.contains(QStringLiteral(" bilancia=%1 ").arg(scale))
                    && !line.contains(QLatin1String(" carcassa=-")) && line.contains(QLatin1String(" totalicarcassa=1")))
                    return booked;
            }
        }
        ADD_FAILURE() << "scale " << scale << " sold no carcass";
        return 0;
    }

    // count sales on every scale, or on scale alone.
    void BookSales(int count, std::optional<int> scale = std::nullopt) const { Book("--book-sales", count, scale); }
    // count returns on every scale that sold (or on scale alone), each of
    // part of one of its sales.
    void BookReturns(int count, std::optional<int> scale = std::nullopt) const { Book("--book-returns", count, scale); }

    // count events of a kind on every scale that sold (or on scale alone).
    void BookEvents(BookedEvent event, int count, std::optional<int> scale = std::nullopt) const
    {
        switch (event) {
        case BookedEvent::UncountedReturn: return Book("--book-returns", count, scale, {QStringLiteral("--uncounted")});
        case BookedEvent::Void: return Book("--book-voids", count, scale);
        case BookedEvent::PluDiscount: return Book("--book-discounts", count, scale);
        case BookedEvent::ReceiptDiscount: return Book("--book-discounts", count, scale, {QStringLiteral("--receipt")});
        case BookedEvent::PluDiscountNoReceipt:
            return Book("--book-discounts", count, scale, {QStringLiteral("--no-receipt")});
        case BookedEvent::ReceiptDiscountNoReceipt:
            return Book("--book-discounts", count, scale, {QStringLiteral("--receipt"), QStringLiteral("--no-receipt")});
        }
    }

    // The last count sales of every scale whose totals were cleared (or of
    // scale alone) booked again, each dearer by dearer price units, or two of
    // different products swapping their values (swap).
    void BookAgain(int count, std::optional<int> scale, int dearer, bool swap = false) const
    {
        QStringList more{QStringLiteral("--dearer"), QString::number(dearer)};
        if (swap)
            more << QStringLiteral("--swap");
        Book("--book-again", count, scale, more);
    }

    void Book(const char *option, int count, std::optional<int> scale = std::nullopt, const QStringList &more = {}) const
    {
        QStringList arguments = QStringList{QLatin1String(option), QString::number(count), folder.root()} + more;
        if (scale)
            arguments << QStringLiteral("--scale") << QString::number(*scale);
        QProcess relay;
        relay.start(QStringLiteral(ULVO_BIN_DIR "/Vx_Relay"), arguments);
        ASSERT_TRUE(relay.waitForFinished(-1));
        ASSERT_EQ(relay.exitCode(), 0);
    }

    // A second VELDRA scale, 31, on the host of scale 30, holding the same
    // products and operators.
    static void AddSecondVeldraScale()
    {
        run(QStringLiteral("INSERT INTO \"Rete-Scale\" (IdScale, IdHostRete, IdSlave, IdReparto_Scale) VALUES "
                           "(31, 5, 1, 1)"));
        rq740ol::test::WriteNetwork(true);
        rq740ol::test::SendProducts();
        rq740ol::test::SendOperators();
    }

    // Every family's sales stored once, none still open on the scales, and
    // no clearing owed.
    void ExpectBalanced() const
    {
        for (const Family *family : {&kKl, &kT422, &kVeldra}) {
            EXPECT_EQ(OpenValue(family->name), 0.0) << family->name;
            EXPECT_EQ(Unbalanced(*family), QStringList()) << family->name;
        }
        EXPECT_TRUE(totals::PendingFamilies(db()).empty());
    }

    // Every sale of the family stored once or still open on the scales, as
    // the simulator booked it, by product, department, merchandise group,
    // operator, hour, machine, carcass, manual operations, promotion and in
    // the grand total, as far as the
    // family's closings store them: what is lost (+) or stored twice (-) and
    // where; empty when every figure holds. The closings stored apart (see
    // totals::ClearApart) are left out, as the reports leave them; with
    // apartOverlap, their figures count as stored less what they hold of
    // sales stored already (the sales of apartOverlap, by key).
    //
    // The figures, key by key (booked, stored, stored apart less the
    // overlap, still open on the scales, gap), go to the test's record as
    // "balance_<family>" (--gtest_output=xml), the last check's kept.
    QStringList Unbalanced(const Family &f, const std::map<QString, double> *apartOverlap = nullptr) const
    {
        const auto all = [](const std::map<QString, QString> &) { return true; };
        const std::map<QString, double> booked = BookedByKey(f, all, false);
        std::map<QString, double> gap = BookedByKey(f, all, true);
        std::map<QString, double> stored = Stored(f, false);
        std::map<QString, double> apart;
        if (apartOverlap) {
            apart = Stored(f, true);
            for (const auto &[where, value] : *apartOverlap)
                apart[where] -= value;
        }
        for (const auto &[where, value] : stored)
            gap[where] -= value;
        for (const auto &[where, value] : apart)
            gap[where] -= value;
        QStringList unbalanced;
        QStringList figures{QStringLiteral("key | booked | stored | apart | open | gap")};
        const auto at = [](const std::map<QString, double> &m, const QString &key) {
            const auto it = m.find(key);
            return it == m.end() ? 0.0 : it->second;
        };
        for (const auto &[where, difference] : gap) {
            const double bookedHere = at(booked, where);
            figures.append(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                               .arg(where)
                               .arg(bookedHere, 0, 'f', 0)
                               .arg(at(stored, where), 0, 'f', 0)
                               .arg(at(apart, where), 0, 'f', 0)
                               .arg(bookedHere - difference - at(stored, where) - at(apart, where), 0, 'f', 0)
                               .arg(difference, 0, 'f', 0));
            if (std::abs(difference) > 0.5)
                unbalanced.append(QStringLiteral("%1 %2%3").arg(where, difference > 0 ? QStringLiteral("+") : QString())
                                      .arg(difference, 0, 'f', 0));
        }
        ::testing::Test::RecordProperty(std::string("balance_") + f.name, figures.join(QLatin1Char('\n')).toStdString());
        ::testing::Test::RecordProperty(std::string("totals_") + f.name, Totals(f).toStdString());
        return unbalanced;
    }

    // The family's sales in price units and transactions (by its products):
    // booked, stored, stored apart, still open on the scales.
    QString Totals(const Family &f) const
    {
        qint64 bookedCount = 0;
        qint64 openCount = 0;
        for (const QString &line : folder.dump()) {
            if (line.startsWith(QLatin1String("vendita "))
                && line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(f.name)))) {
                ++bookedCount;
                openCount += line.contains(QLatin1String(" totali=1")) ? 1 : 0;
            }
        }
        QStringList said{QStringLiteral("booked %1 in %2").arg(BookedValue(f.name), 0, 'f', 0).arg(bookedCount)};
        for (const bool apart : {false, true}) {
            QSqlQuery q = db().execSql(QStringLiteral("SELECT TOTAL(p.SalesValue), TOTAL(p.TransactionCount) FROM Total_Plu p "
                                                      "JOIN Total_Chiusura j ON j.IdData = p.IdData WHERE j.CodGroupScale = %1 "
                                                      "AND %2 EXISTS (SELECT 1 FROM Total_NonSeparabile x WHERE x.IdData = p.IdData)")
                                           .arg(int(f.family))
                                           .arg(apart ? QString() : QStringLiteral("NOT")));
            if (q.next())
                said.append(QStringLiteral("%1 %2 in %3")
                                .arg(apart ? QStringLiteral("apart") : QStringLiteral("stored"))
                                .arg(q.value(0).toDouble(), 0, 'f', 0)
                                .arg(q.value(1).toDouble(), 0, 'f', 0));
        }
        said.append(QStringLiteral("open %1 in %2").arg(OpenValue(f.name), 0, 'f', 0).arg(openCount));
        return said.join(QStringLiteral("; "));
    }

    // The sales the simulator booked for the family that keep (a sale's
    // fields by name), by the keys the closings store them under; with
    // clearedOnly, only what is no longer open on the scales.
    std::map<QString, double> BookedByKey(const Family &f,
                                     const std::function<bool(const std::map<QString, QString> &)> &keep,
                                     bool clearedOnly) const
    {
        const char *family = f.name;
        const bool kl = f.family == rq740ol::ScaleFamily::KL;
        const bool t422 = f.family == rq740ol::ScaleFamily::T422;
        const bool veldra = f.family == rq740ol::ScaleFamily::VELDRA;
        std::map<QString, double> gap;
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita "))
                || !line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family))))
                continue;
            std::map<QString, QString> field;
            for (const QString &word : line.split(QLatin1Char(' ')))
                field[word.section(QLatin1Char('='), 0, 0)] = word.section(QLatin1Char('='), 1);
            field[QStringLiteral("id")] = line.section(QLatin1Char(' '), 1, 1);
            if (!keep(field))
                continue;
            const double value = field[QStringLiteral("valore")].toDouble();
            const bool salesOpen = clearedOnly && field[QStringLiteral("totali")] == QLatin1String("1");
            auto booked = [&](const QString &where, bool open, double amount) { gap[where] += open ? 0 : amount; };
            const QString product =
                QStringLiteral("%1/%2").arg(field[QStringLiteral("reparto")], field[QStringLiteral("plu")]);
            booked(QStringLiteral("prodotto ") + product, salesOpen, value);
            if (!t422) {
                booked(QStringLiteral("reparto %1").arg(field[QStringLiteral("reparto")]), salesOpen, value);
                booked(QStringLiteral("gran totale"), salesOpen, value);
                booked(QStringLiteral("gruppo %1").arg(field[QStringLiteral("gruppo")]), salesOpen, value);
                booked(QStringLiteral("operatore %1").arg(field[QStringLiteral("operatore")]), salesOpen, value);
            }
            if (kl)
                booked(QStringLiteral("ora %1").arg(field[QStringLiteral("ora")]), salesOpen, value);
            if (veldra) {
                booked(QStringLiteral("operazioni manuali reparto %1").arg(field[QStringLiteral("reparto")]),
                       salesOpen, value);
                if (field[QStringLiteral("promozione")] != QLatin1String("0")) {
                    booked(QStringLiteral("promozione ") + product, salesOpen, value);
                    booked(QStringLiteral("sconto promozione ") + product, salesOpen,
                           field[QStringLiteral("sconto")].toDouble());
                }
            }
            if (!veldra)
                booked(QStringLiteral("macchina %1").arg(field[QStringLiteral("bilancia")]),
                       clearedOnly && field[QStringLiteral("macchina")] == QLatin1String("1"), value);
            if (field[QStringLiteral("carcassa")] != QLatin1String("-"))
                booked(QStringLiteral("carcassa %1").arg(field[QStringLiteral("carcassa")]),
                       clearedOnly && field[QStringLiteral("totalicarcassa")] == QLatin1String("1"), value);
        }
        return gap;
    }

    // What the family's closings stored, by the keys of Booked: those stored
    // apart (apart), or the others.
    static std::map<QString, double> Stored(const Family &f, bool apart)
    {
        const int code = int(f.family);
        const bool kl = f.family == rq740ol::ScaleFamily::KL;
        const bool t422 = f.family == rq740ol::ScaleFamily::T422;
        const bool veldra = f.family == rq740ol::ScaleFamily::VELDRA;
        std::map<QString, double> gap;
        // The family's closings: the journal names whose each stamp is.
        auto stored = [&](const QString &where, const QString &table, const QString &keys,
                          const QString &value = QStringLiteral("p.SalesValue")) {
            QSqlQuery q = db().execSql(
                QStringLiteral("SELECT %1, SUM(%4) FROM %2 p JOIN Total_Chiusura j ON j.IdData = p.IdData "
                               "WHERE j.CodGroupScale = %3 AND %5 EXISTS (SELECT 1 FROM Total_NonSeparabile x "
                               "WHERE x.IdData = p.IdData) GROUP BY %1")
                    .arg(keys, table)
                    .arg(code)
                    .arg(value, apart ? QString() : QStringLiteral("NOT")));
            const int columns = int(keys.count(QLatin1Char(','))) + 1;
            while (q.next()) {
                QString key = where;
                for (int i = 0; i < columns && key.contains(QLatin1Char('%')); ++i)
                    key = key.arg(q.value(i).toString());
                gap[key] += q.value(columns).toDouble();
            }
        };
        stored(QStringLiteral("prodotto %1/%2"), QStringLiteral("Total_Plu"), QStringLiteral("p.CodReparto, p.CodPlu"));
        if (!t422) {
            stored(QStringLiteral("reparto %1"), QStringLiteral("Total_Reparto"), QStringLiteral("p.CodDepartment"));
            stored(QStringLiteral("gran totale"), QStringLiteral("Total_Grand"), QStringLiteral("'-'"));
            stored(QStringLiteral("gruppo %1"), QStringLiteral("Total_GruppoMerc"), QStringLiteral("p.CodGruppoMerc"));
            stored(QStringLiteral("operatore %1"), QStringLiteral("Total_Operatore"), QStringLiteral("p.CodOperatore"));
        }
        if (kl)
            stored(QStringLiteral("ora %1"), QStringLiteral("Total_Orario"), QStringLiteral("p.CodHour"));
        if (!veldra)
            stored(QStringLiteral("macchina %1"), QStringLiteral("Total_Macchina"), QStringLiteral("p.IdScale"));
        if (veldra) {
            // Weighed and by the piece, at positive and negative prices.
            stored(QStringLiteral("operazioni manuali reparto %1"), QStringLiteral("Total_Hand"),
                   QStringLiteral("p.CodDepartment"),
                   QStringLiteral("COALESCE(p.WghdSaleVL, 0) + COALESCE(p.PNoWghdSaleVL, 0) + COALESCE(p.NNoWghdSaleVL, 0)"));
            // The promotions in the spare columns of the product rows.
            stored(QStringLiteral("promozione %1/%2"), QStringLiteral("Total_Plu"), QStringLiteral("p.CodReparto, p.CodPlu"),
                   QStringLiteral("COALESCE(p.Spare1, 0)"));
            stored(QStringLiteral("sconto promozione %1/%2"), QStringLiteral("Total_Plu"),
                   QStringLiteral("p.CodReparto, p.CodPlu"), QStringLiteral("COALESCE(p.Spare2, 0)"));
        }
        stored(QStringLiteral("carcassa %1"), QStringLiteral("Total_Carcassa"), QStringLiteral("p.CarcassNumber"),
               QStringLiteral("p.TotalValue"));
        return gap;
    }

    // What the closings stored apart hold of sales stored already: the sales
    // booked up to heldUpTo on scales, by every key but those beginning with
    // one of exact (the totals stored as they are: each scale's own machine
    // totals where known, the carcasses a clearing that went through took).
    std::map<QString, double> Overlap(const Family &f, qint64 heldUpTo, const std::set<int> &scales,
                                      const QStringList &exact) const
    {
        std::map<QString, double> overlap = BookedByKey(
            f,
            [&](const std::map<QString, QString> &sale) {
                return sale.at(QStringLiteral("id")).toLongLong() <= heldUpTo
                    && scales.contains(sale.at(QStringLiteral("bilancia")).toInt());
            },
            false);
        std::erase_if(overlap, [&](const auto &entry) {
            return std::any_of(exact.begin(), exact.end(), [&](const QString &p) { return entry.first.startsWith(p); });
        });
        return overlap;
    }

    // The id of the last sale the simulator booked (0: none).
    qint64 LastSale() const
    {
        qint64 last = 0;
        for (const QString &line : folder.dump()) {
            if (line.startsWith(QLatin1String("vendita ")))
                last = std::max(last, line.section(QLatin1Char(' '), 1, 1).toLongLong());
        }
        return last;
    }

    // The user's word, as a shop worker gives it after printing the scales'
    // own subtotals. Asked whether the scales a question names ("n. 1, 2")
    // still hold a closing's sales: whether every one of them whose clearing
    // is not known still holds, of the part whose clearing is not known,
    // some sale booked up to heldUpTo (StillOnScales), none of them does
    // (Cleared), or some do and some not (Unknown: nobody can say it in one
    // word). Asked whether they sold since: whether a sale after heldUpTo
    // was booked. Each question goes to asked.
    totals::AskCleared Truthful(qint64 heldUpTo, QStringList *asked = nullptr) const
    {
        return [this, heldUpTo, asked](rq740ol::ScaleFamily, const QString &question) {
            if (asked)
                asked->append(question);
            if (question.contains(QLatin1String("ha venduto nulla?")))
                return LastSale() > heldUpTo ? totals::ClearedAnswer::Cleared : totals::ClearedAnswer::StillOnScales;
            std::set<int> named;
            const QRegularExpressionMatch list = QRegularExpression(QStringLiteral("n\\. (\\d+(?:, \\d+)*)")).match(question);
            for (const QString &scale : list.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts))
                named.insert(scale.toInt());
            int holding = 0;
            int clear = 0;
            // Not known, or known only by a word or a presumption, which
            // the closing may ask again.
            QSqlQuery q = db().execSql(
                QStringLiteral("SELECT DISTINCT Parte, IdScale FROM Total_Azzeramento WHERE Esito IN (0, 3, 4, 5, 6)"));
            while (q.next()) {
                if (!named.contains(q.value(1).toInt()))
                    continue;
                // A scale that sold nothing of the part holds nothing of it
                // whichever answer is given: it tips the answer neither way.
                const PartOnScale onScale = Part(q.value(0).toString(), q.value(1).toInt(), heldUpTo);
                if (onScale.sold)
                    (onScale.open ? holding : clear) += 1;
            }
            return clear == 0 ? totals::ClearedAnswer::StillOnScales
                 : holding == 0 ? totals::ClearedAnswer::Cleared
                                : totals::ClearedAnswer::Unknown;
        };
    }

    // Whether the scale still holds, in the part of its totals named as the
    // clearing journal names it, a sale booked up to heldUpTo.
    bool Holds(const QString &part, int scale, qint64 heldUpTo) const { return Part(part, scale, heldUpTo).open; }

    // Whether the scale sold, up to heldUpTo, anything the part of its totals
    // counts, and whether some of it is still open there.
    struct PartOnScale
    {
        bool sold = false;
        bool open = false;
    };
    PartOnScale Part(const QString &part, int scale, qint64 heldUpTo) const
    {
        PartOnScale result;
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita ")) || line.section(QLatin1Char(' '), 1, 1).toLongLong() > heldUpTo
                || !line.contains(QStringLiteral(" bilancia=%1 ").arg(scale)))
                continue;
            const bool counted = part == QLatin1String("carcassa") ? !line.contains(QLatin1String(" carcassa=-"))
                : part.startsWith(QLatin1String("reparto ")) ? line.contains(QStringLiteral(" reparto=%1 ").arg(part.mid(8)))
                                                               : true;
            if (!counted)
                continue;
            result.sold = true;
            const bool open = part == QLatin1String("carcassa") ? line.contains(QLatin1String(" totalicarcassa=1"))
                : part.startsWith(QLatin1String("macchina ")) ? line.contains(QLatin1String(" macchina=1"))
                                                                : line.contains(QLatin1String(" totali=1"));
            if (open) {
                result.open = true;
                return result;
            }
        }
        return result;
    }

    // Value of the sales of a family ("KL", "T422", "VELDRA") whose totals
    // are still open on the scales.
    double OpenValue(const char *family) const { return SalesValue(family, true); }
    // Whether a sale of the family still open in the carcass totals was
    // booked: the products are drawn at random, and a few sales may hold none.
    bool HoldsOpenCarcass(const char *family) const { return CarcassSale(family, 0, true); }
    // Whether the family sold a carcass's cut in a sale booked after the sale
    // numbered after.
    bool SoldCarcassSince(const char *family, qint64 after) const { return CarcassSale(family, after, false); }
    // Whether a sale of a carcass's cut was booked for the family after the
    // sale numbered after (open: still in the carcass totals).
    bool CarcassSale(const char *family, qint64 after, bool openOnly) const
    {
        for (const QString &line : folder.dump()) {
            if (line.startsWith(QLatin1String("vendita ")) && line.section(QLatin1Char(' '), 1, 1).toLongLong() > after
                && (!openOnly || line.contains(QLatin1String(" totalicarcassa=1")))
                && !line.contains(QLatin1String(" carcassa=-"))
                && line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family))))
                return true;
        }
        return false;
    }
    // Value of every sale the simulator booked for the family, open or cleared.
    double BookedValue(const char *family) const { return SalesValue(family, false); }

    double SalesValue(const char *family, bool openOnly) const
    {
        double value = 0;
        for (const QString &line : folder.dump()) {
            if (!line.startsWith(QLatin1String("vendita ")) || (openOnly && !line.contains(QLatin1String(" totali=1")))
                || !line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family))))
                continue;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                if (word.startsWith(QLatin1String("valore=")))
                    value += word.mid(7).toDouble();
            }
        }
        return value;
    }

public:
    using ProductValues = std::map<std::pair<int, int>, double>;

    // Sales value by department and product as the simulator booked them
    // (family: nullptr for every family), and as the permanent product
    // totals hold them.
    static ProductValues BookedProducts(const QStringList &dump, const char *family)
    {
        ProductValues values;
        for (const QString &line : dump) {
            if (!line.startsWith(QLatin1String("vendita "))
                || (family && !line.contains(QStringLiteral(" famiglia=%1 ").arg(QLatin1String(family)))))
                continue;
            int department = 0;
            int plu = 0;
            double value = 0;
            for (const QString &word : line.split(QLatin1Char(' '))) {
                if (word.startsWith(QLatin1String("reparto=")))
                    department = word.mid(8).toInt();
                else if (word.startsWith(QLatin1String("plu=")))
                    plu = word.mid(4).toInt();
                else if (word.startsWith(QLatin1String("valore=")))
                    value = word.mid(7).toDouble();
            }
            values[{department, plu}] += value;
        }
        return values;
    }
    static ProductValues StoredProducts()
    {
        QSqlQuery q = db().execSql(
            QStringLiteral("SELECT CodReparto, CodPlu, SUM(SalesValue) FROM Total_Plu GROUP BY CodReparto, CodPlu"));
        ProductValues values;
        while (q.next())
            values[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
        return values;
    }

    static double Sum(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0).toDouble() : -1;
    }
    static int Count(const QString &table) { return int(Sum(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))); }

protected:
    // Writes the fault into the simulator's fault file right before the
    // step of that name runs the driver.
    // The simulator plays fault at the driver run of step. A hung run is
    // stopped by a short time-out, which holds for that run alone: every
    // other run keeps the folder's long one, however loaded the machine.
    // In the simulator's status-only mode (statusOnly) a fault's run writes
    // its status line alone. every: at every run of step, until progress is
    // set again (a scale that stays silent when asked again).
    void FaultAt(const QString &step, const QString &fault, bool every = false)
    {
        const bool hang = fault == QLatin1String("hang");
        const QString played = statusOnly ? QStringLiteral("status-only ") + fault : fault;
        totals::setProgress([this, step, played, hang, every, done = false, shortened = false](const QString &now) mutable {
            if (shortened) {
                rq740ol::Rq740Environment::SetDriverTimeout(kDriverTimeout);
                shortened = false;
            }
            if ((every || !done) && now == step) {
                folder.write(QStringLiteral("simulator.fault"), played.toUtf8());
                done = true;
                if (hang) {
                    rq740ol::Rq740Environment::SetDriverTimeout(kHungRunTimeout);
                    shortened = true;
                }
            }
        });
    }
    // What makes the disk full while it lives, given the bytes the files may
    // reach: a limit of the files' size (tests/support/filesizelimit.h).
    using FullDisk = std::function<std::shared_ptr<void>(qint64 dataBytes)>;
    // The day's KL closing stops and the others close as usual: its product
    // reading's result file has a line cut short, or (fullDisk) the disk is
    // full from KL's store until T422 reads: the store needs more room than
    // the data database has (a blob beyond its free pages, rolled back with
    // it) and the files may reach half a page beyond its end.
    void KlClosingStops(const FullDisk &fullDisk = {})
    {
        if (!fullDisk) {
            FaultAt(QStringLiteral("RICEZIONE TOTALI PLU"), QStringLiteral("short-line"));
            return;
        }
        run(QStringLiteral("CREATE TABLE dati.test_filler (Bytes BLOB)"));
        const QString data = m_folder.data();
        totals::setProgress([fullDisk, data, limit = std::shared_ptr<void>(), done = false](const QString &now) mutable {
            if (done)
                return;
            if (!limit && now == QLatin1String("MEMORIZZAZIONE TOTALI")) {
                const qint64 page = qint64(Sum(QStringLiteral("PRAGMA dati.page_size")));
                const qint64 free = qint64(Sum(QStringLiteral("PRAGMA dati.freelist_count")));
                run(QStringLiteral("INSERT INTO dati.test_filler VALUES (zeroblob(%1))").arg((free + 8) * page));
                limit = fullDisk(QFileInfo(data).size() + page / 2);
            } else if (limit && now.startsWith(QLatin1String("RICEZIONE"))) {
                limit.reset();
                done = true;
            }
        });
    }
    // The next clearing answered by the status line alone, naming no scale,
    // while the scales absent (as "2" or "1 2"; none: every scale answers)
    // did not answer; and the reading of the machine totals right after it
    // fails, so that nothing settles them at once: at the next closing every
    // scale of the run is in doubt.
    void ClearingUntold(const QString &absent)
    {
        totals::setProgress([this, absent, cleared = false, done = false](const QString &now) mutable {
            if (!cleared && now == QLatin1String("AZZERA TOTALI")) {
                folder.write(QStringLiteral("simulator.fault"), ("status-only absent " + absent).toUtf8());
                cleared = true;
            } else if (cleared && !done && now == QLatin1String("RICEZIONE TOTALI MACCHINA")) {
                folder.write(QStringLiteral("simulator.fault"), "fail");
                done = true;
            }
        });
    }
    // The next clearing of the sales totals reaches every scale, but its
    // answer is "error" alone, naming none; the machine totals read right
    // after it fail, so that nothing settles it at once.
    void ClearedAnsweredError()
    {
        folder.replaceDriver("#!/bin/sh\nif [ ! -e doctored ] && grep -qi totalcom.090 Filedef.ctl; then\n"
                             "  touch doctored\n  " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n"
                             "  printf 'ERR,1\\r\\n' > Status.tmp\n  mv Status.tmp Status.Log\n  exit 0\nfi\n"
                             "exec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
        totals::setProgress([this, cleared = false, done = false](const QString &now) mutable {
            if (now == QLatin1String("AZZERA TOTALI")) {
                cleared = true;
            } else if (cleared && !done && now == QLatin1String("RICEZIONE TOTALI MACCHINA")) {
                folder.write(QStringLiteral("simulator.fault"), "fail");
                done = true;
            }
        });
    }
    // The next clearing of the KL sales totals answered by the status line
    // alone while scale did not answer, and scale sells once right after the
    // clearing of the carcasses that follows it, before the closing reads it
    // again: its own figures then leave open whether it was cleared (the
    // others read fewer transactions: cleared).
    void SilentThenSells(int scale) const
    {
        const QByteArray n = QByteArray::number(scale);
        folder.replaceDriver("#!/bin/sh\nif [ ! -e silent ] && grep -qi totalcom.090 Filedef.ctl; then\n  touch silent\n"
                             "  echo 'status-only absent " + n + "' > simulator.fault\n"
                             "elif [ -e silent ] && [ ! -e sold ] && grep -qi totalcom.107 Filedef.ctl; then\n  touch sold\n"
                             "  " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n  ran=$?\n"
                             "  " ULVO_BIN_DIR "/Vx_Relay --book-sales 1 . --scale " + n + " > /dev/null\n  exit $ran\nfi\n"
                             "exec " ULVO_BIN_DIR "/Vx_Relay \"$@\"\n");
    }
    static constexpr std::chrono::seconds kDriverTimeout{60};  // as the driver folder sets it
    static constexpr std::chrono::seconds kHungRunTimeout{2};

    struct LogRow
    {
        int error;
        QString command;
        QString message;
    };
    static std::vector<LogRow> Log()
    {
        QSqlQuery q = db().execSql(QStringLiteral("SELECT Error, Command, Message FROM ErrorLog ORDER BY IdErrorLog"));
        std::vector<LogRow> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
        return rows;
    }

    // Waits until a program (a killed one's driver) leaves the file at path.
    static bool AppearsSoon(const QString &path)
    {
        QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        return QFile::exists(path);
    }
    // Waits until no program holds the driver, a killed one's processes included.
    static bool DriverLeft()
    {
        QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!deadline.hasExpired()) {
            try {
                const rq740ol::ClosingLock probe;
                return true;
            } catch (const rq740ol::Error &) {
                QThread::msleep(20);
            }
        }
        return false;
    }

    rq740ol::test::DriverFolder folder;
    ulvotest::RecordingNotifier notifier;
    // The simulator answers a fault's run with its status line alone.
    bool statusOnly = false;
};

// The store with its prices in euro cents, as the cases give their figures.
class EuroClosingFixture : public ClosingFixture
{
protected:
    void SetUp() override
    {
        ClosingFixture::SetUp();
        shared().gPriceFactor = 100;
        shared().gValutaRif = CurrencyCode::Euro;
    }
};

// A table of cases run on it, each test named by its case's name.
template <class Case>
class EuroCaseFixture : public EuroClosingFixture, public ::testing::WithParamInterface<Case>
{
};
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case> &p)
{
    return p.param.name;
}

} // namespace ulvo::test
