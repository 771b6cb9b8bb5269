/*
 * Edits the rich text of a scale label and changes its format from a group of companion controls.
 * The box holds typing and pasting to its limit and reports keys through typed(). The tools work
 * on m_current, which addBox sets first and focus, setCurrent or load change later. Caret and
 * selection signals flow from the box to the letter field; the arrows, the check box and the
 * alignment button write formats into the box and give the focus back to it.
 */
#include "ulvo95/widgets/scaletextbox.h"

#include "platform/richtext.h"
#include "resources/strings/ids/products.h"
#include "resources/strings/ids/shell.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/ulvoconstant.h"
#include "ulvo95/scaletext/scaletext.h"
#include "ulvo95/widgets/editorframe.h"
#include "ulvo95/widgets/keyboardrules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace ulvo {

namespace {
using namespace ulvo::strings::products;
using namespace ulvo::strings::shell;
const QString kFontFamily = QStringLiteral("Courier New");

// The characters a key adds to the text: a printable character or a line break.
int addedBy(const QKeyEvent *key)
{
    // Enter is counted here because its text is a carriage return, which the isPrint test below
    // would count as nothing.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return 1;
    const QString text = key->text();
    if (text.isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return 0;
    // One unprintable character makes the whole key count zero. Backspace therefore adds nothing
    // and still works in a full box.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }) ? int(text.size()) : 0;
}
} // namespace

// ---- the box ----------------------------------------------------------------

ScaleTextEdit::ScaleTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    QFont font(kFontFamily);
    font.setPointSizeF(ScaleTextRule::kPlainSize);
    document()->setDefaultFont(font);
    // Pasted text takes the format at the caret instead of bringing its own fonts and colours.
    setAcceptRichText(false);
    // A tab is no character of a scale's text: Tab goes on to the next box.
    setTabChangesFocus(true);
}

int ScaleTextEdit::length() const
{
    // Qt counts the final paragraph separator as a character, so an empty document has 1 and gives
    // 0 here.
    return document()->characterCount() - 1;
}

void ScaleTextEdit::setRtf(const QString &rtf)
{
    platform::RichText::fromRtf(rtf, *document());
    // With the caret at the start, ScaleTextTools::load reads bold and size from the beginning of
    // the new text.
    moveCursor(QTextCursor::Start);
}

QString ScaleTextEdit::rtf() const
{
    return platform::RichText::toRtf(*document());
}

QString ScaleTextEdit::scaleText() const
{
    return scaletext::RichTextToScale(*document(), false);
}

QString ScaleTextEdit::plainText() const
{
    QString text = toPlainText();
    // Each break grows from one character to two, so this text can be longer than length() says:
    // "a", a break and "b" count 3 there and 4 here.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void ScaleTextEdit::store(const Columns &columns, QVariantMap &record) const
{
    // An empty box stores empty texts, never Null.
    const auto text = [](const QString &form) { return form.isNull() ? QStringLiteral("") : form; };
    record.insert(QString::fromLatin1(columns.scale), text(scaleText()));
    record.insert(QString::fromLatin1(columns.rtf), text(rtf()));
    const QString plain = plainText();
    record.insert(QString::fromLatin1(columns.plain),
                  text(columns.summary > 0 ? UlvoConstant::FirstLine(plain, columns.summary) : plain));
}

void ScaleTextEdit::startFormat(double pointSize, Qt::Alignment alignment)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    QTextCharFormat format;
    format.setFontFamilies({kFontFamily});
    format.setFontPointSize(pointSize);
    // A shown text keeps its own alignment, or saving it would lose it.
    if (document()->isEmpty()) {
        QTextBlockFormat block = cursor.blockFormat();
        block.setAlignment(alignment);
        cursor.setBlockFormat(block);
    }
    setTextCursor(cursor);
    // Has to follow setTextCursor, which resets the current format to the one found at the caret;
    // the other way round the size and font would be lost.
    setCurrentCharFormat(format);
}

void ScaleTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_maxLength > 0) {
        const int added = addedBy(event);
        const QTextCursor cursor = textCursor();
        // The key replaces the selection, so the selected characters are taken off first. With a
        // limit of 10, 10 characters and 3 of them selected, a letter gives 10 - 3 + 1 = 8 and is
        // let in; with none selected it gives 11 and is dropped. Accepting the event keeps the
        // dropped key from going on to the parent widget.
        if (added > 0 && length() - (cursor.selectionEnd() - cursor.selectionStart()) + added > m_maxLength) {
            event->accept();
            return;
        }
    }
    // This local hides the signal of the same name, hence this-> in the emit. The signal goes out
    // after the base class has handled the key, so a receiver sees the new text.
    const bool typed = typesACharacter(*event);
    QTextEdit::keyPressEvent(event);
    if (typed)
        emit this->typed();
}

void ScaleTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Without a limit Qt inserts the source itself; with one, a source that carries no text is
    // ignored.
    if (m_maxLength <= 0 || !source->hasText()) {
        if (m_maxLength <= 0)
            QTextEdit::insertFromMimeData(source);
        return;
    }
    // Plain text only, cut to what fits, as typing would stop.
    const QTextCursor cursor = textCursor();
    // The selection counts as free room, since the paste replaces it: limit 20, length 18 and 5
    // selected leave 20 - 13 = 7.
    const int room = m_maxLength - (length() - (cursor.selectionEnd() - cursor.selectionStart()));
    QString text = source->text();
    // Done before the cut, so that a line break counts one character, as in length(), and the cut
    // cannot fall inside a CR LF pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // setRtf does not apply the limit, so a loaded text may exceed it and room may be negative.
    // QString::left returns the whole string for a negative count, so this test must stay ahead of
    // it.
    if (room <= 0)
        return;
    insertPlainText(text.left(room));
}

// ---- the companion controls -------------------------------------------------

ScaleTextTools::ScaleTextTools(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                  this);
    layout->setContentsMargins(0, 0, 0, 0);
    chkFont = new QCheckBox(LoadResString(kStrNoFont));
    chkFont->setObjectName(QStringLiteral("chkFont"));
    // clicked and not toggled: setChecked in showBold and clearNoFont must not reformat the text
    // by itself.
    connect(chkFont, &QCheckBox::clicked, this, [this] { applyNoFont(); });

    auto *font = new QHBoxLayout;
    lblCharacter = new QLabel(LoadResString(kStrFont));
    lblCharacter->setObjectName(QStringLiteral("lblCharacter"));
    txtFont = new QLineEdit;
    txtFont->setObjectName(QStringLiteral("txtFont"));
    txtFont->setMaxLength(1);
    txtFont->setReadOnly(true);
    // A click on the letter leaves the focus, and with it the caret, in the box being edited.
    txtFont->setFocusPolicy(Qt::NoFocus);
    txtFont->setBackgroundRole(QPalette::Button);
    txtFont->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    // Both show the format where the caret stands, not a value of the record.
    EditorFrame::markNotAValue(chkFont);
    EditorFrame::markNotAValue(txtFont);
    font->addWidget(lblCharacter);
    font->addWidget(txtFont);
    for (int i = 0; i < 2; ++i) {
        UpDwFont[i] = new QToolButton;
        UpDwFont[i]->setObjectName(QStringLiteral("UpDwFont(%1)").arg(i));
        UpDwFont[i]->setArrowType(i == 0 ? Qt::DownArrow : Qt::UpArrow);
        const bool up = i == 1;
        connect(UpDwFont[i], &QToolButton::clicked, this, [this, up] { stepSize(up); });
        font->addWidget(UpDwFont[i]);
    }
    cmdAlign = new QPushButton(LoadResString(kStrAlign));
    cmdAlign->setObjectName(QStringLiteral("cmdAlign"));
    connect(cmdAlign, &QPushButton::clicked, this, [this] { toggleAlignment(); });
    // A key typed on the button toggles as a click does.
    cmdAlign->installEventFilter(this);

    if (orientation == Qt::Horizontal) {
        layout->addWidget(cmdAlign);
        layout->addWidget(chkFont);
        layout->addLayout(font);
        layout->addStretch(1);
    } else {
        layout->addWidget(chkFont);
        layout->addLayout(font);
        layout->addWidget(cmdAlign);
        layout->addStretch(1);
    }
}

void ScaleTextTools::addBox(QTextEdit *box)
{
    m_boxes.push_back(box);
    if (!m_current)
        m_current = box;
    box->installEventFilter(this);
    // The letter can change by a caret move, a new selection or a new format at the same place, so
    // all three signals lead here. Those of a box that is not the current one are ignored.
    const auto changed = [this, box] {
        if (box == m_current)
            showLetter();
    };
    connect(box, &QTextEdit::cursorPositionChanged, this, changed);
    connect(box, &QTextEdit::selectionChanged, this, changed);
    connect(box, &QTextEdit::currentCharFormatChanged, this, changed);
}

void ScaleTextTools::setCurrent(QTextEdit *box)
{
    // A null box is accepted: the two calls below then leave the controls as they are.
    m_current = box;
    showBold();
    showLetter();
}

bool ScaleTextTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdAlign) {
        // Space is left to QPushButton, which turns it into a click of its own; handling it here
        // too would toggle twice.
        if (event->type() == QEvent::KeyPress && typesACharacter(*static_cast<QKeyEvent *>(event))
            && static_cast<QKeyEvent *>(event)->key() != Qt::Key_Space) {
            toggleAlignment();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // The focus event is only observed and goes on to the box, which needs it to show its caret.
    if (event->type() == QEvent::FocusIn)
        for (QTextEdit *box : m_boxes)
            if (box == watched)
                setCurrent(box);
    return QWidget::eventFilter(watched, event);
}

void ScaleTextTools::showBold()
{
    if (!m_current)
        return;
    const QSignalBlocker quiet(chkFont);
    // When the selection yields no single bold value, the check box shows unticked.
    chkFont->setChecked(platform::RichText::selectionFormat(m_current->textCursor()).bold.value_or(false));
}

void ScaleTextTools::showLoaded()
{
    // Comes first because the arrows are enabled by the state it gives the check box.
    showBold();
    for (QToolButton *arrow : UpDwFont)
        arrow->setEnabled(!chkFont->isChecked());
    showLetter();
}

void ScaleTextTools::load(ScaleTextEdit *box, const QVariant &rtf)
{
    // Assigned directly instead of through setCurrent, which would read bold and size from the old
    // text.
    m_current = box;
    box->setRtf(rtf.toString());
    showLoaded();
}

void ScaleTextTools::clearNoFont()
{
    if (!chkFont->isChecked())
        return;
    // Cleared before applyNoFont, which takes the weight from the check box. The blocker holds
    // back this object's edited(), so preparing a new record does not count as a change; the
    // formatting and the move of the focus still happen.
    chkFont->setChecked(false);
    const QSignalBlocker quiet(this);
    applyNoFont();
}

void ScaleTextTools::showLetter()
{
    if (!m_current)
        return;
    const QTextCursor cursor = m_current->textCursor();
    // Without a selection, the size of what is typed next.
    const std::optional<double> size =
        cursor.hasSelection()
            ? platform::RichText::selectionFormat(cursor).pointSize
            : std::optional<double>(platform::RichText::pointSize(m_current->currentCharFormat(), *m_current->document()));
    txtFont->setText(ScaleTextRule::letterOf(size));
}

void ScaleTextTools::stepSize(bool up)
{
    if (!m_current)
        return;
    QTextEdit *box = m_current;
    QTextCursor cursor = box->textCursor();
    // The size of the first character of the selection, or of what is typed at the caret.
    double size = platform::RichText::pointSize(box->currentCharFormat(), *box->document());
    if (cursor.hasSelection()) {
        QTextCursor first(box->document());
        first.setPosition(cursor.selectionStart());
        // A cursor's charFormat describes the character before it, so it must step past the first
        // selected character to read that one.
        first.movePosition(QTextCursor::NextCharacter);
        size = platform::RichText::pointSize(first.charFormat(), *box->document());
    }
    m_size = ScaleTextRule::stepSize(size, up);
    // At a bound nothing is written. Otherwise the whole selection takes one size: if its first
    // character is 12 and the rest 16, a click up makes all of it 12.5.
    if (m_size != size) {
        QTextCharFormat format;
        format.setFontPointSize(m_size);
        if (cursor.hasSelection())
            cursor.mergeCharFormat(format);
        else
            box->mergeCurrentCharFormat(format);
    }
    box->setFocus();
    showLetter();
    // Sent without asking m_formattingMarks, unlike in the two actions below.
    emit edited();
}

void ScaleTextTools::applyNoFont()
{
    if (!m_current)
        return;
    QTextEdit *box = m_current;
    QTextCursor cursor = box->textCursor();
    // Kept now because selecting the document overwrites it. The user's selection is not restored;
    // the caret returns to where it began.
    const int start = cursor.selectionStart();
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontPointSize(ScaleTextRule::kPlainSize);
    format.setFontWeight(chkFont->isChecked() ? QFont::Bold : QFont::Normal);
    // Merging changes size and weight only; other properties of the characters, such as
    // underlining, stay.
    cursor.mergeCharFormat(format);
    m_size = ScaleTextRule::kPlainSize;
    for (QToolButton *arrow : UpDwFont)
        arrow->setEnabled(!chkFont->isChecked());
    cursor.clearSelection();
    cursor.setPosition(start);
    box->setTextCursor(cursor);
    // Sets what is typed next as well: an empty document has no characters for the merge above to
    // change.
    box->mergeCurrentCharFormat(format);
    box->setFocus();
    showLetter();
    if (m_formattingMarks)
        emit edited();
}

void ScaleTextTools::toggleAlignment()
{
    if (!m_current)
        return;
    QTextEdit *box = m_current;
    // Alignment belongs to whole paragraphs: setAlignment changes the caret's paragraph, or each
    // one the selection touches.
    const std::optional<Qt::Alignment> now = platform::RichText::selectionFormat(box->textCursor()).alignment;
    // Left and centre alternate; a right-aligned line, or lines of mixed
    // alignment, become left.
    box->setAlignment(now && (*now & Qt::AlignLeft) ? Qt::AlignHCenter : Qt::AlignLeft);
    box->setFocus();
    if (m_formattingMarks)
        emit edited();
}

} // namespace ulvo
