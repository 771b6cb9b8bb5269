#pragma once
// What the editor tests share: the shared database on fresh copies, a
// notifier that records every message and answers questions from a script,
// and the report context that prints to a PDF file.
#include "tests/ulvo95/core/dbfixture.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/reports/reportcontrol.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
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

    // The editor on the test's database, its messages to the notifier.
    template <class Editor>
    std::unique_ptr<Editor> openEditor()
    {
        auto w = std::make_unique<Editor>(db(), context());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setNotifier(&notifier);
        return w;
    }
    // Replaces a box's text as a user types it.
    static void type(QLineEdit *box, const QString &text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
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
