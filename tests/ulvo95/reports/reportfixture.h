#pragma once
// What the report tests share: fresh delivered databases opened the way the
// programs open them (application database with the data database attached),
// a report folder, and the text of a rendered PDF read back with pdftotext.
#include "tests/support/delivereddatabases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <vector>

namespace ulvo::reports::test {

// One connection on copies of the delivered databases, closed with the fixture.
class ReportDb
{
public:
    ReportDb()
    {
        for (const char *name : {"ScaleApp.mdb", "Scale.mdb"}) {
            const QString file = QString::fromLatin1(name);
            if (!QFile::copy(QDir(ulvo::test::deliveredFolder()).filePath(file), m_dir.filePath(file)))
                ADD_FAILURE() << "cannot copy " << name;
        }
        m_name = QUuid::createUuid().toString();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(appPath());
        if (!db.open())
            ADD_FAILURE() << db.lastError().text().toStdString();
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS dati"));
        attach.addBindValue(m_dir.filePath(QStringLiteral("Scale.mdb")));
        if (!attach.exec())
            ADD_FAILURE() << attach.lastError().text().toStdString();
    }
    ~ReportDb()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ReportDb(const ReportDb &) = delete;
    ReportDb &operator=(const ReportDb &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString appPath() const { return m_dir.filePath(QStringLiteral("ScaleApp.mdb")); }
    QString folder() const { return m_dir.path(); }

    // Statements of a test's own setup.
    void run(const QString &sql) const
    {
        QSqlQuery q(db());
        for (const QString &statement : sql.split(u';', Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            if (!q.exec(statement))
                ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        }
    }

private:
    QTemporaryDir m_dir;
    QString m_name;
};

// The text of a PDF, laid out as on the page.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, split at the form feeds pdftotext writes between pages.
inline QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Every page repeats the title and the column heading and is numbered
// "Pagina n" in order.
inline void expectEveryPageHeaded(const QStringList &pages, const QString &title, const QRegularExpression &heading)
{
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_TRUE(pages[p].contains(title)) << p;
        EXPECT_TRUE(pages[p].contains(heading)) << p;
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Pagina %1").arg(p + 1))) << p;
    }
}

// Where a word of a PDF stands, in points, with the width of its page.
struct PdfWord
{
    QString text;
    double xMin;
    double xMax;
    double pageWidth;
};

// Every word of a PDF with its place (pdftotext -bbox).
inline std::vector<PdfWord> pdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    std::vector<PdfWord> words;
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << path.toStdString();
        return words;
    }
    static const QRegularExpression page(QStringLiteral(R"re(<page width="([0-9.]+)")re"));
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
    double width = 0;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (const QRegularExpressionMatch m = page.match(line); m.hasMatch())
            width = m.captured(1).toDouble();
        else if (const QRegularExpressionMatch w = word.match(line); w.hasMatch())
            words.push_back({w.captured(3), w.captured(1).toDouble(), w.captured(2).toDouble(), width});
    }
    return words;
}

// Writes a report definition into folder under name.
inline void writeFile(const QString &folder, const QString &name, const QByteArray &text)
{
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << name.toStdString();
    f.write(text);
}

} // namespace ulvo::reports::test
