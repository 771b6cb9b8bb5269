#pragma once
// The scale-text box: a rich-text box whose text the scales print, and the
// controls that change its formatting the way the scales understand it.
//
// ScaleTextEdit is the box: Courier New 12 by default, an optional length
// limit on typing and pasting, typed() for each key that types a character,
// and the three forms a window stores (RTF, scale text, plain text with
// CR LF). ScaleTextTools is the group of companion controls ("Senza    Font",
// the font letter, the size arrows, "Allineamento"); it works on the box
// last focused among those added to it, so one group can serve several
// boxes (the product editors' three lines) or one box each (the receipt).
//
// The size steps stay within 8 to 22 points in half points; a pasted size
// outside that range comes within it at the first click. The
// alignment button turns a left line centred and any other line, or lines
// of mixed alignment, left.
#include "ulvo95/widgets/scaletextrule.h"

#include <QTextEdit>
#include <QVariantMap>
#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class QToolButton;

namespace ulvo {

class ScaleTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit ScaleTextEdit(QWidget *parent = nullptr);

    // The characters the box takes, a line break counting one; 0 for no limit.
    // Typing stops at the limit and a paste keeps what fits.
    void setMaxLength(int characters) { m_maxLength = characters; }
    int maxLength() const { return m_maxLength; }
    int length() const;

    // The stored rich text; a Null or empty one gives an empty box.
    void setRtf(const QString &rtf);
    QString rtf() const;
    // What the scales receive: RichTextToScale without the product mark.
    QString scaleText() const;
    // The plain text with CR LF between lines.
    QString plainText() const;

    // The three stored forms into record: the scale text, the RTF and the
    // plain text, cut to its first line of summary characters when summary
    // is above 0.
    struct Columns
    {
        const char *scale;
        const char *rtf;
        const char *plain;
        int summary = 0;
    };
    void store(const Columns &columns, QVariantMap &record) const;

    // The format of what is typed at the start of the box, size and font;
    // an empty box also takes the alignment (a shown text keeps its own).
    void startFormat(double pointSize, Qt::Alignment alignment);

signals:
    // A key that types a character (letters, Enter, Backspace, the copy,
    // cut and paste keys): the record changes. Delete and the arrows do not.
    void typed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int m_maxLength = 0;
};

class ScaleTextTools : public QWidget
{
    Q_OBJECT
public:
    // The controls side by side (Qt::Horizontal) or one under the other.
    explicit ScaleTextTools(Qt::Orientation orientation, QWidget *parent = nullptr);

    // A box these controls work on; the first added is the current one until
    // another takes the focus.
    void addBox(QTextEdit *box);
    QTextEdit *current() const { return m_current; }
    void setCurrent(QTextEdit *box);

    // Whether "Senza    Font" and the alignment mark the record changed
    // (the receipt's do not; the size arrows always do).
    void setFormattingMarks(bool marks) { m_formattingMarks = marks; }

    // The check box shows whether the current box is bold at its caret;
    // its own action does not run.
    void showBold();
    // After loading a text: showBold, and the arrows follow the check box.
    void showLoaded();
    // A stored text into box, which becomes the current one, then showLoaded.
    void load(ScaleTextEdit *box, const QVariant &rtf);
    // A new record: the check box cleared, running its action when it was set.
    void clearNoFont();
    void showLetter();

    // The actions, as the controls run them.
    void stepSize(bool up);
    void applyNoFont();
    void toggleAlignment();

    double currentSize() const { return m_size; }

    QCheckBox *chkFont = nullptr;      // "Senza    Font"
    QLineEdit *txtFont = nullptr;      // the font letter, never read
    QLabel *lblCharacter = nullptr;    // "Carattere"
    QToolButton *UpDwFont[2] = {};     // down, up
    QPushButton *cmdAlign = nullptr;   // "Allineamento"

signals:
    // An action that changes the record (see setFormattingMarks).
    void edited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QTextEdit *> m_boxes;
    QTextEdit *m_current = nullptr;
    double m_size = ScaleTextRule::kPlainSize;
    bool m_formattingMarks = true;
};

} // namespace ulvo
