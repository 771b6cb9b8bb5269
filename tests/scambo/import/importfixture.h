#pragma once
// A store for the import engines: departments of every family linked to a
// scale network, an import file written by the test, a configuration built
// in memory, and readers of what the engines stored.
#include "tests/ulvo95/core/dbfixture.h"

#include "platform/cp1252.h"
#include "scambo/import/importrun.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace ulvo::test {

class ImportFixture : public SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        shared().gPriceFactor = 100;
        // KL 5 and 6 (sector 2), T422 8, VELDRA 9, ZT 7, department 4 in no network.
        run(QStringLiteral("INSERT INTO Settore (CodSettore, DesSettore) VALUES (2, 'Freschi')"));
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto, CodSettore) VALUES (5, 'Macelleria', 2), "
                           "(6, 'Gastronomia', 2), (8, 'Confezioni', 0), (9, 'Serie R', 0), (7, 'ZT', 0), "
                           "(4, 'Magazzino', 0)"));
        run(QStringLiteral("INSERT INTO Rete (IdHostRete, DesRete, CodGroupScale, CodTipoScale) VALUES "
                           "(1, 'KL', 0, 1), (4, 'T422', 1, 2), (5, 'R', 2, 3), (6, 'ZT', 3, 4)"));
        run(QStringLiteral("INSERT INTO \"Rete-Reparto\" (CodReparto, IdHostrete, IdReparto_Scale) VALUES "
                           "(5, 1, 1), (6, 1, 2), (8, 4, 1), (9, 5, 1), (7, 6, 1)"));
    }

    // A field row: name, start, length, type, table, default, font.
    static scambo::import::ImportField F(const char *name, int start, int len, const char *type,
                                 const char *table = "PLU", const char *valDefault = "", const char *font = "")
    {
        return scambo::import::MakeField(name, start, len, type, table, valDefault, font);
    }

public:
    // A line with each value at its 1-based position.
    static QString Line(std::initializer_list<std::pair<int, QString>> values)
    {
        QString line;
        for (const auto &[start, text] : values) {
            if (line.size() < start - 1 + text.size())
                line = line.leftJustified(start - 1 + text.size(), QLatin1Char(' '));
            line.replace(start - 1, text.size(), text);
        }
        return line;
    }

protected:
    // Writes the lines, each ended by CR LF, as the file to import.
    QString WriteFile(const QStringList &lines, const QString &name = QStringLiteral("prodotti.txt"))
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString &l : lines)
            f.write(platform::Cp1252::encode(l) + "\r\n");
        return path;
    }

    // The entries of the run's errors file: none when there is no file, as
    // a run without errors leaves; an empty file is no run's.
    QStringList LogLines(const QString &path) const
    {
        QFile f(path + QStringLiteral(" Errori.txt"));
        if (!f.exists())
            return {};
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<unreadable log>")};
        const QByteArray bytes = f.readAll();
        if (bytes.isEmpty())
            return {QStringLiteral("<empty log>")};
        QStringList lines = platform::Cp1252::decode(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    scambo::import::ImportRun Run(const scambo::import::ImportConfig &config, const QString &path)
    {
        scambo::import::ImportRun r;
        r.config = config;
        r.path = path;
        r.max = 1;
        r.now = QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30));
        r.badLine = [this](const QString &text) { bad << text; };
        return r;
    }

    static QVariant Value(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    static int Count(const QString &sql) { return Value(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }

    QTemporaryDir m_files;
    QStringList bad;
};

} // namespace ulvo::test
