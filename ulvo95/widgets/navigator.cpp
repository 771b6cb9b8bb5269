/*
 * Builds four arrow buttons around a caption and connects them to the caller's functions. It keeps
 * no row of its own: each click asks for the count and position again, so rows added or removed
 * since the last click are taken into account. The caller places the layout and writes the
 * caption.
 */
#include "ulvo95/widgets/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace ulvo {

Navigator BuildNavigator(QWidget *owner, std::function<int()> count, std::function<int()> position,
                         std::function<void(int row)> moveTo)
{
    Navigator n;
    n.layout = new QHBoxLayout;
    n.caption = new QLabel;
    n.caption->setObjectName(QStringLiteral("Data1"));
    n.caption->setAlignment(Qt::AlignCenter);
    n.caption->setFrameShape(QFrame::StyledPanel);
    const char *const texts[4] = {"|<", "<", ">", ">|"};
    for (int i = 0; i < 4; ++i) {
        n.arrows[i] = new QToolButton;
        n.arrows[i]->setText(QString::fromLatin1(texts[i]));
        n.arrows[i]->setObjectName(QStringLiteral("Data1(%1)").arg(i));
    }
    n.layout->addWidget(n.arrows[0]);
    n.layout->addWidget(n.arrows[1]);
    n.layout->addWidget(n.caption, 1);
    n.layout->addWidget(n.arrows[2]);
    n.layout->addWidget(n.arrows[3]);
    // The row each arrow leads to; -1 when it leads nowhere else.
    const std::function<int()> targets[4] = {
        [count] { return count() > 0 ? 0 : -1; },
        [position] { return position() > 0 ? position() - 1 : -1; },
        [count, position] { return position() + 1 < count() ? position() + 1 : -1; },
        [count] { return count() > 0 ? count() - 1 : -1; },
    };
    for (int i = 0; i < 4; ++i) {
        // owner is the context of the connection: once it is destroyed, a click no longer reaches
        // the functions. With three rows and position 2, "next" tests 3 < 3, gives -1 and moves
        // nothing.
        QObject::connect(n.arrows[i], &QToolButton::clicked, owner, [target = targets[i], moveTo] {
            const int row = target();
            if (row >= 0)
                moveTo(row);
        });
    }
    return n;
}

} // namespace ulvo
