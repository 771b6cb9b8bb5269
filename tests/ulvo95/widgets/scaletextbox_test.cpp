// The scale-text box: the size steps and font letters, "Senza    Font", the
// alignment button, the length limit on typing and pasting, the change
// signals, the load rule and the stored forms.
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/scaletextbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <functional>
#include <vector>

using namespace ulvo;

namespace {

TEST(ScaleTextRules, FontLetterOfEachSize)
{
    const std::vector<std::pair<double, QString>> cases = {
        {8, QStringLiteral("1")},    {11.5, QStringLiteral("8")}, {12, QStringLiteral("A")},
        {16, QStringLiteral("I")},   {16.5, QStringLiteral("L")}, {17, QStringLiteral("M")},
        {21.5, QStringLiteral("V")}, {22, QStringLiteral("Z")},   {7.5, QStringLiteral("Z")},
        {22.5, QString()},
    };
    for (const auto &[size, letter] : cases)
        EXPECT_EQ(ScaleTextRule::letterOf(size), letter) << size;
    // No size at all gives no letter. The box cases below show the same blank for a selection of
    // mixed sizes.
    EXPECT_EQ(ScaleTextRule::letterOf(std::nullopt), QString());
}

// Steps stop at 8 and 22 points, also from a size pasted outside that range
// or between half points.
TEST(ScaleTextRules, SizeStepsStayWithinEightToTwentyTwo)
{
    // The start size is brought into the range and onto a half point before the step is taken. So
    // 6 counts as 8 and goes up to 8.5, and 30 counts as 22 and goes down to 21.5. 10.3 counts as
    // 10.5 and goes up to 11, while 10.2 counts as 10 and goes down to 9.5.
    const std::vector<std::tuple<double, bool, double>> cases = {
        {12, true, 12.5}, {12, false, 11.5}, {8, false, 8},     {22, true, 22},    {6, false, 8},
        {6, true, 8.5},   {30, true, 22},    {30, false, 21.5}, {10.3, true, 11}, {10.2, false, 9.5},
    };
    // Half points are exact in a double, so plain equality is enough here.
    for (const auto &[from, up, to] : cases)
        EXPECT_EQ(ScaleTextRule::stepSize(from, up), to) << from << (up ? " up" : " down");
}

// One box with its controls, as the period and label-message windows have it.
struct Box
{
    Box()
    {
        // The tools act on the box through this registration, so it has to come before any click.
        tools.addBox(&edit);
        // Both signals feed one counter: edited from the buttons and the check box, typed from the
        // keyboard. A case can therefore check the total number of changes reported, whatever
        // their source.
        QObject::connect(&tools, &ScaleTextTools::edited, [this] { ++marks; });
        QObject::connect(&edit, &ScaleTextEdit::typed, [this] { ++marks; });
    }
    // The text, one size per character, and the selection from..to.
    void set(const QString &text, const std::vector<double> &sizes, int from, int to)
    {
        // The text is replaced first, because the sizes are laid over characters that must already
        // exist. An empty size list leaves the box's own size on the text.
        edit.setPlainText(text);
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            QTextCursor c(edit.document());
            c.setPosition(int(i));
            c.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
            QTextCharFormat f;
            f.setFontPointSize(sizes[i]);
            // Merging sets only the point size and keeps the other properties of the character.
            c.mergeCharFormat(f);
        }
        QTextCursor sel(edit.document());
        // The anchor goes to the first position and the caret to the second, so equal values give
        // a bare caret with no selection.
        sel.setPosition(from);
        sel.setPosition(to, QTextCursor::KeepAnchor);
        edit.setTextCursor(sel);
    }
    double sizeAt(int i) const
    {
        QTextCursor c(edit.document());
        // A cursor reports the format of the character before it, so character i is read from
        // position i + 1.
        c.setPosition(i + 1);
        return c.charFormat().fontPointSize();
    }
    bool boldAt(int i) const
    {
        QTextCursor c(edit.document());
        c.setPosition(i + 1);
        return c.charFormat().fontWeight() == QFont::Bold;
    }
    Qt::Alignment alignmentOf(int block) const
    {
        // The mask drops the vertical flags, which would otherwise spoil a comparison with a plain
        // left or centre value. A block with no alignment set reads as left.
        return edit.document()->findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    }

    // The box is declared before the tools, so it is destroyed after them and the pointer given to
    // addBox stays valid for as long as the tools live.
    ScaleTextEdit edit;
    ScaleTextTools tools{Qt::Horizontal};
    int marks = 0;
};

// One row of the table: act drives a fresh box, and expect then looks at that same box.
struct EdgeCase
{
    const char *name;
    std::function<void(Box &)> act;
    std::function<void(Box &)> expect;
};

TEST(ScaleTextBox, EdgeCases)
{
    const std::vector<EdgeCase> cases = {
        {"empty box, down: 11.5 and 8",
         [](Box &b) { b.tools.UpDwFont[0]->click(); },
         [](Box &b) {
             // An empty box has no character to carry a size, so the step shows in the format for
             // the next typed text. It starts from 12: 12 - 0.5 = 11.5.
             EXPECT_EQ(b.edit.currentCharFormat().fontPointSize(), 11.5);
             EXPECT_EQ(b.tools.txtFont->text(), QStringLiteral("8"));
             EXPECT_EQ(b.marks, 1);
         }},
        {"AB at 8 and 12, down: unchanged, no letter",
         [](Box &b) {
             b.set(QStringLiteral("AB"), {8, 12}, 0, 2);
             b.tools.UpDwFont[0]->click();
         },
         [](Box &b) {
             // The step for the mixed selection starts from 8, which is already the lowest size.
             // Nothing moves, and the 12 is not pulled down to 8.
             EXPECT_EQ(b.sizeAt(0), 8);
             EXPECT_EQ(b.sizeAt(1), 12);
             EXPECT_EQ(b.tools.txtFont->text(), QString());
         }},
        {"AB at 8 and 12, up: both 8.5 and 2",
         [](Box &b) {
             b.set(QStringLiteral("AB"), {8, 12}, 0, 2);
             b.tools.UpDwFont[1]->click();
         },
         [](Box &b) {
             // The step starts from 8 again: 8 + 0.5 = 8.5 goes to the whole selection, so B drops
             // from 12. With one size left, the letter comes back.
             EXPECT_EQ(b.sizeAt(0), 8.5);
             EXPECT_EQ(b.sizeAt(1), 8.5);
             EXPECT_EQ(b.tools.txtFont->text(), QStringLiteral("2"));
         }},
        {"22, up: stays and Z",
         [](Box &b) {
             b.set(QStringLiteral("X"), {22}, 0, 1);
             b.tools.UpDwFont[1]->click();
         },
         [](Box &b) {
             EXPECT_EQ(b.sizeAt(0), 22);
             EXPECT_EQ(b.tools.txtFont->text(), QStringLiteral("Z"));
         }},
        {"a pasted 30 comes down to 22 at the first click",
         [](Box &b) {
             b.set(QStringLiteral("X"), {30}, 0, 1);
             b.tools.UpDwFont[1]->click();
         },
         [](Box &b) { EXPECT_EQ(b.sizeAt(0), 22); }},
        {"Senza Font on mixed sizes: 12 bold, arrows off, caret kept, A",
         [](Box &b) {
             // Only "cd" is selected, yet all four characters must change. Afterwards the caret
             // stands at 2, the start of the old selection, not at its end.
             b.set(QStringLiteral("abcd"), {8, 14, 20, 9}, 2, 4);
             b.tools.chkFont->click();
         },
         [](Box &b) {
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(b.sizeAt(i), 12) << i;
                 EXPECT_TRUE(b.boldAt(i)) << i;
             }
             EXPECT_FALSE(b.tools.UpDwFont[0]->isEnabled());
             EXPECT_FALSE(b.tools.UpDwFont[1]->isEnabled());
             EXPECT_FALSE(b.edit.textCursor().hasSelection());
             EXPECT_EQ(b.edit.textCursor().position(), 2);
             EXPECT_EQ(b.tools.txtFont->text(), QStringLiteral("A"));
             // The whole reformatting counts as one change, not one for each character.
             EXPECT_EQ(b.marks, 1);
         }},
        {"Senza Font cleared: 12 not bold, arrows on",
         [](Box &b) {
             b.set(QStringLiteral("ab"), {8, 14}, 0, 0);
             b.tools.chkFont->click();
             b.tools.chkFont->click();
         },
         [](Box &b) {
             EXPECT_EQ(b.sizeAt(0), 12);
             EXPECT_FALSE(b.boldAt(1));
             EXPECT_TRUE(b.tools.UpDwFont[0]->isEnabled());
         }},
        {"alignment: left, centre, left",
         [](Box &b) {
             b.set(QStringLiteral("riga"), {}, 0, 0);
             b.tools.cmdAlign->click();
             // The middle state is checked here, because the second click removes it before expect
             // runs.
             EXPECT_EQ(b.alignmentOf(0), Qt::AlignHCenter);
             b.tools.cmdAlign->click();
         },
         [](Box &b) {
             EXPECT_EQ(b.alignmentOf(0), Qt::AlignLeft);
             EXPECT_EQ(b.tools.cmdAlign->text(), QStringLiteral("Allineamento"));
             EXPECT_EQ(b.marks, 2);
         }},
        {"alignment: right to left",
         [](Box &b) {
             b.set(QStringLiteral("riga"), {}, 0, 0);
             // The alignment is set on the box directly, and the button then takes right back to
             // left rather than on to centre.
             b.edit.setAlignment(Qt::AlignRight);
             b.tools.cmdAlign->click();
         },
         [](Box &b) { EXPECT_EQ(b.alignmentOf(0), Qt::AlignLeft); }},
        {"alignment over a left and a centred line: both left",
         [](Box &b) {
             // Position 4 is the "d" of "due", just after the line break at 3, so the centring
             // that follows touches the second line alone and leaves the two lines different.
             b.set(QStringLiteral("uno\ndue"), {}, 4, 4);
             b.edit.setAlignment(Qt::AlignHCenter);
             QTextCursor all(b.edit.document());
             all.select(QTextCursor::Document);
             b.edit.setTextCursor(all);
             b.tools.cmdAlign->click();
         },
         [](Box &b) {
             EXPECT_EQ(b.alignmentOf(0), Qt::AlignLeft);
             EXPECT_EQ(b.alignmentOf(1), Qt::AlignLeft);
         }},
        {"a key typed on the alignment button toggles as a click",
         [](Box &b) {
             b.set(QStringLiteral("riga"), {}, 0, 0);
             QTest::keyClick(b.tools.cmdAlign, Qt::Key_A);
         },
         [](Box &b) { EXPECT_EQ(b.alignmentOf(0), Qt::AlignHCenter); }},
        {"no 76th header character, typed or pasted",
         [](Box &b) {
             // 74 typed characters leave room for one. Of the pasted "yz" only the y goes in,
             // which makes 75, and then both the W and the line break are refused.
             b.edit.setMaxLength(75);
             QTest::keyClicks(&b.edit, QString(74, QLatin1Char('x')));
             QApplication::clipboard()->setText(QStringLiteral("yz"));
             b.edit.paste();
             QTest::keyClick(&b.edit, Qt::Key_W);
             QTest::keyClick(&b.edit, Qt::Key_Return);
         },
         [](Box &b) {
             EXPECT_EQ(b.edit.toPlainText(), QString(74, QLatin1Char('x')) + QLatin1Char('y'));
         }},
        {"a box without a limit takes 200 characters",
         [](Box &b) { QTest::keyClicks(&b.edit, QString(200, QLatin1Char('x'))); },
         [](Box &b) { EXPECT_EQ(b.edit.length(), 200); }},
        {"typing marks, Delete and the arrows do not; | is taken",
         [](Box &b) {
             // The marks are two for "a|", one for Return and one for Backspace, 4 in all. Left
             // puts the caret before the bar, Delete removes the bar, and Backspace takes back the
             // line break, so "a" remains.
             QTest::keyClicks(&b.edit, QStringLiteral("a|"));
             QTest::keyClick(&b.edit, Qt::Key_Left);
             QTest::keyClick(&b.edit, Qt::Key_Delete);
             QTest::keyClick(&b.edit, Qt::Key_Return);
             QTest::keyClick(&b.edit, Qt::Key_Backspace);
         },
         [](Box &b) {
             EXPECT_EQ(b.marks, 4);
             EXPECT_EQ(b.edit.toPlainText(), QStringLiteral("a"));
             // Typing accepts the bar, but refusal() answers 65526 for a text that holds it and 0
             // for one that does not.
             EXPECT_EQ(ScaleTextRule::refusal(QStringLiteral("a|")), 65526);
             EXPECT_EQ(ScaleTextRule::refusal(QStringLiteral("a")), 0);
         }},
    };
    for (const EdgeCase &c : cases) {
        // The cases share one test, so the trace puts the row's name into any failure message.
        SCOPED_TRACE(c.name);
        Box b;
        c.act(b);
        c.expect(b);
    }
}

// Loading sets the check box and the arrows from the text and changes
// nothing; the receipt's formatting marks nothing.
TEST(ScaleTextBox, LoadRuleAndReceiptStyle)
{
    Box stored;
    stored.set(QStringLiteral("Bold"), {20, 20, 20, 20}, 0, 4);
    // The check box turns the four characters from 20 into 12 bold, the state that the loading
    // below has to recognise from the text alone.
    stored.tools.chkFont->click();
    stored.edit.setAlignment(Qt::AlignHCenter);
    const QString rtf = stored.edit.rtf();

    Box b;
    // This silences the check box and the alignment button only. The size arrows still mark, as
    // the count of 1 further down shows.
    b.tools.setFormattingMarks(false);
    b.edit.setRtf(rtf);
    b.tools.showLoaded();
    EXPECT_TRUE(b.tools.chkFont->isChecked());
    EXPECT_FALSE(b.tools.UpDwFont[1]->isEnabled());
    // Equal RTF proves that showing the loaded state did not format the text again.
    EXPECT_EQ(b.edit.rtf(), rtf);
    EXPECT_EQ(b.marks, 0);
    // Clearing the check box also enables the arrows. Without it the arrow click below would do
    // nothing, since a disabled button ignores click().
    b.tools.chkFont->click();
    b.tools.cmdAlign->click();
    EXPECT_EQ(b.marks, 0);
    b.tools.UpDwFont[1]->click();
    EXPECT_EQ(b.marks, 1);

    // A Null text loads as an empty box; clearing for a new record runs the rule.
    b.tools.chkFont->setChecked(true);
    b.edit.setRtf(QString());
    // The box was ticked by hand just before, so this call has to untick it and enable the arrows
    // again, even though the text is empty.
    b.tools.clearNoFont();
    EXPECT_TRUE(b.edit.toPlainText().isEmpty());
    EXPECT_FALSE(b.tools.chkFont->isChecked());
    EXPECT_TRUE(b.tools.UpDwFont[0]->isEnabled());
}

// The three stored forms of one text: scale text without the product mark,
// RTF that loads back the same, plain text with CR LF.
TEST(ScaleTextBox, StoredForms)
{
    Box b;
    b.edit.setPlainText(QStringLiteral("Buon\nGiorno"));
    QTextCursor all(b.edit.document());
    all.select(QTextCursor::Document);
    // With both lines selected, the single click centres both.
    b.edit.setTextCursor(all);
    b.tools.cmdAlign->click();
    EXPECT_EQ(b.edit.plainText(), QStringLiteral("Buon\r\nGiorno"));
    const QString c = scaletext::ScaleCode::centred();
    // The centring code opens each line, and no line break stands between them. The font code for
    // A, 12 points, appears once because the size does not change after it.
    EXPECT_EQ(b.edit.scaleText(),
              c + scaletext::ScaleCode::font(QStringLiteral("A")) + QStringLiteral("Buon") + c + QStringLiteral("Giorno"));
    ScaleTextEdit again;
    again.setRtf(b.edit.rtf());
    EXPECT_EQ(again.scaleText(), b.edit.scaleText());
}

} // namespace
