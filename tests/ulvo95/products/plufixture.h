#pragma once
// An editor without windows for the product rules, the messages they show,
// and fresh databases with one department of each family.
#include "tests/ulvo95/core/dbfixture.h"
#include "ulvo95/core/notifier.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/products/plueditor.h"
#include "ulvo95/products/plurules.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace ulvo::products::test {

class FakeEditor : public PluEditor
{
public:
    QString boxText(int b) const override { return boxes.value(b); }
    void setBoxText(int b, const QString &text) override { boxes[b] = text; }
    void setBoxEnabled(int b, bool enabled) override { copyEnabled[b] = enabled; }
    void focusBox(int b) override { focus = b; }
    QString listValue(int l) const override { return lists.value(l, QStringLiteral("0")); }
    void setListValue(int l, const QString &code) override { lists[l] = code; }
    bool option(int index) const override { return options.value(index); }
    void setOption(int index, bool on) override { options[index] = on; }
    void setOptionAvailable(int index, bool available) override { optionAvailable[index] = available; }
    QTextDocument &textLine(int line) override { return lines[line]; }
    void setTextFormat(double size, Qt::Alignment alignment) override
    {
        pointSize = size;
        this->alignment = alignment;
    }
    void EnableField(Input input, bool on) override
    {
        enabled[key(input)] = on;
        if (on)
            return;
        if (input.kind == Input::Kind::List)
            lists[input.index] = QStringLiteral("0");
        else
            boxes[input.index] = QStringLiteral("0");
    }
    void MarkChanged() override { ++marks; }
    int currentCode() const override { return stored; }
    void showStored(int codPlu) override { shown = codPlu; }

    // An input is open when it was never switched or last switched on.
    bool isOpen(Input input) const { return enabled.value(key(input), true); }
    static int key(Input input) { return input.index * 2 + (input.kind == Input::Kind::List ? 1 : 0); }
    void type(int b, const QString &text) { boxes[b] = text; }
    // The line's whole text replaced by text, as typed over a selection.
    void typeLine(int line, const QString &text)
    {
        QTextCursor cursor(&lines[line]);
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }

    QHash<int, QString> boxes;
    QHash<int, QString> lists;
    QHash<int, bool> options;
    QHash<int, bool> optionAvailable;
    QHash<int, bool> copyEnabled;
    QHash<int, bool> enabled;  // by key()
    QTextDocument lines[4];  // the T422 editors have four
    double pointSize = 0;
    Qt::Alignment alignment;
    int focus = -1;
    int marks = 0;
    int stored = 0;
    int shown = -1;
};

class TextNotifier : public Notifier
{
public:
    void message(Kind kind, const QString &text, const QString &title) override
    {
        texts << text;
        kinds << kind;
        titles << title;
    }
    Answer question(const QString &text, const QString &, Answer defaultAnswer) override
    {
        texts << text;
        return defaultAnswer;
    }
    QStringList texts;
    QList<Kind> kinds;    // of the messages
    QStringList titles;   // of the messages
};

// Departments 5 (KL), 6 (VELDRA) and 7 (ZT) in sector 0; the rules of one
// family made on demand; prices in euro with the lire copy.
class PluTest : public ulvo::test::SharedDbTest
{
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        run(QStringLiteral("INSERT INTO Reparto (CodReparto, DesReparto) VALUES (5, 'KL'), (6, 'VELDRA'), (7, 'ZT')"));
        SharedState &s = shared();
        s.gValutaRif = CurrencyCode::Euro;
        s.gValEuro = 1936.27;
        s.gPriceFormat = QStringLiteral("###,###,##0.00");
        s.gPriceFormat_Sec = QStringLiteral("###,###,##0");
        Notifier::install(&notifier);
    }
    void TearDown() override
    {
        Notifier::install(nullptr);
        SharedDbTest::TearDown();
    }

    static int departmentOf(ScaleFamily family)
    {
        return family == ScaleFamily::KL ? 5 : family == ScaleFamily::VELDRA ? 6 : 7;
    }

    // A new product of the family with its defaults in place, its
    // description typed unless described is false.
    PluRules &newProduct(ScaleFamily family, bool described = true)
    {
        rules = std::make_unique<PluRules>(shared().gDatabase, editor, PluFamily::of(family),
                                           *PluStore::department(shared().gDatabase, departmentOf(family)));
        editor.fNewRecord = true;
        rules->SetDefaults();
        // A product is saved with its description; the tests of one without
        // it type over it.
        if (described)
            editor.typeLine(0, QStringLiteral("PRODOTTO"));
        return *rules;
    }

    // Saves the shown new product, then shows it as stored with mark fEdit.
    void storeAs(int fEdit)
    {
        ASSERT_TRUE(rules->SaveRecord());
        showAsStored(fEdit);
    }
    // The saved product shown again as the stored row, its mark set to fEdit.
    void showAsStored(int fEdit)
    {
        run(QStringLiteral("UPDATE Plu SET fEdit = %1").arg(fEdit));
        editor.fNewRecord = false;
        editor.fNonPriceChanged = false;
        editor.stored = editor.boxText(Box::Code).toInt();
    }

    static QVariant column(const QString &name, int codReparto, int codPlu)
    {
        QSqlQuery q = db().prepareSql(
            QStringLiteral("SELECT \"%1\" FROM Plu WHERE CodReparto = ? AND CodPlu = ?").arg(name));
        q.addBindValue(codReparto);
        q.addBindValue(codPlu);
        return Database::scalar(q, name);
    }
    static int rows()
    {
        QSqlQuery q = db().prepareSql(QStringLiteral("SELECT COUNT(*) FROM Plu"));
        return Database::scalar(q, QStringLiteral("count")).toInt();
    }

    FakeEditor editor;
    TextNotifier notifier;
    std::unique_ptr<PluRules> rules;
};

} // namespace ulvo::products::test
