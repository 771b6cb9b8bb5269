#pragma once
// What the editor tests share: the shared database on fresh copies, a
// notifier that records every message and answers questions from a script,
// and the report context that prints to a PDF file.
#include "tests/ulvo95/core/dbfixture.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QPrinter>
#include <QTemporaryDir>

#include <deque>
#include <vector>

namespace ulvo::test {

class ScriptedNotifier : public Notifier
{
public:
    struct Seen
    {
        QString text;
        QString title;
    };

    void message(Kind, const QString &text, const QString &title) override { seen.push_back({text, title}); }
    Answer question(const QString &text, const QString &title, Answer defaultAnswer) override
    {
        asked.push_back({text, title});
        if (answers.empty())
            return defaultAnswer;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::vector<Seen> seen;
    std::vector<Seen> asked;
    std::deque<Answer> answers;
};

class EditorTest : public SharedDbTest
{
protected:
    EditorTest()
    {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
        m_printer.setOutputFileName(pdfPath());
    }

    reports::ReportContext context() { return {db().connection(), QStringLiteral(ULVO_REPORT_DIR), m_folder.app(), 0, &m_printer}; }
    QString pdfPath() const { return m_pdfDir.filePath(QStringLiteral("print.pdf")); }
    // The texts shown, as numbers of the string table where they are one.
    static QString text(int number) { return LoadResString(number); }
    static QVariant value(const QString &sql)
    {
        QSqlQuery q = db().execSql(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    ScriptedNotifier notifier;

private:
    QTemporaryDir m_pdfDir;
    QPrinter m_printer;
};

} // namespace ulvo::test
