#include "ulvo95/widgets/ulvomainwindows.h"

#include "platform/clsstyle.h"
#include "platform/settingsstore.h"
#include "platform/units.h"
#include "resources/strings/ids/database.h"
#include "resources/strings/stringtable.h"
#include "ulvo95/core/multistoreapi.h"
#include "ulvo95/core/optionsstore.h"
#include "ulvo95/core/sharedstate.h"
#include "ulvo95/core/ulvoconstant.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ulvo {

namespace {

using namespace ulvo::strings::database;

const QString kWindowsSection = QStringLiteral("Windows");
constexpr int kDefaultWidth = 9600;   // twips
constexpr int kDefaultHeight = 7200;  // twips

int px(int twips)
{
    return platform::twipsToPixels(twips);
}

int tw(int pixels)
{
    return platform::pixelsToTwips(pixels);
}

QSize screenSize(const QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// What is placed (the MDI frame when there is one) and the area it is placed in.
struct Placement
{
    QWidget *frame = nullptr;
    QWidget *client = nullptr;
};

Placement placementOf(QWidget *window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window);
    if (!sub)
        sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (sub && sub->mdiArea())
        return {sub, sub->mdiArea()->viewport()};
    if (sub)
        return {};
    return {window, window->parentWidget()};
}

// The twips size is where a window starts, never less than its layout needs.
QSize startSize(const QWidget *window, int width, int height)
{
    return QSize(px(width), px(height)).expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
}

void place(const Placement &p, int width, int height, double factor)
{
    p.frame->resize(startSize(p.frame, width, height));
    if (p.frame->isWindow()) {
        // A dialog over a window: centred on that window, in screen terms.
        const QWidget *owner = p.client->window();
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        p.frame->move(area.center() - QPoint(p.frame->width() / 2, p.frame->height() / 2));
        return;
    }
    const QSize client = p.client->size();
    const int left = std::max(0, (client.width() - p.frame->width()) / 2);
    const int top = std::max(0, static_cast<int>((client.height() - p.frame->height()) * factor / 2));
    p.frame->move(left, top);
}

// Places a window when it is first shown in the main window's client area:
// putting it there lets the area choose a place of its own, so the placement
// waits until that is done.
class PlaceWhenShown : public QObject
{
public:
    PlaceWhenShown(QWidget *window, int width, int height, double factor)
        : QObject(window), m_width(width), m_height(height), m_factor(factor)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const Placement p = placementOf(static_cast<QWidget *>(watched));
            if (p.client) {
                place(p, m_width, m_height, m_factor);
                watched->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    int m_width;
    int m_height;
    double m_factor;
};

int readTwips(const platform::SettingsStore &settings, const QString &key)
{
    bool ok = false;
    const int value = settings.value(kWindowsSection, key, QStringLiteral("0")).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The stored value, or the default written back when it is zero or missing.
int storedOrDefault(platform::SettingsStore &settings, const QString &key, int defaultValue)
{
    const int value = readTwips(settings, key);
    if (value != 0)
        return value;
    settings.setValue(kWindowsSection, key, QString::number(defaultValue));
    return defaultValue;
}

} // namespace

void LoadFormPos(QWidget *window)
{
    platform::SettingsStore settings;
    const QString name = window->objectName();
    const QSize screen = screenSize(window);

    const int width = storedOrDefault(settings, name + QStringLiteral("_Width"), kDefaultWidth);
    window->resize(px(width), window->height());
    const int height = storedOrDefault(settings, name + QStringLiteral("_Height"), kDefaultHeight);
    window->resize(window->width(), px(height));
    const int left = storedOrDefault(settings, name + QStringLiteral("_Left"), (tw(screen.width()) - width) / 2);
    window->move(px(left), window->y());
    const int top = storedOrDefault(settings, name + QStringLiteral("_Top"), (tw(screen.height()) - height) / 2);
    window->move(window->x(), px(top));
    settings.sync();
}

void SaveFormPos(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    platform::SettingsStore settings;
    const QString name = window->objectName();
    settings.setValue(kWindowsSection, name + QStringLiteral("_Width"), QString::number(tw(window->width())));
    settings.setValue(kWindowsSection, name + QStringLiteral("_Height"), QString::number(tw(window->height())));
    settings.setValue(kWindowsSection, name + QStringLiteral("_Left"), QString::number(tw(window->x())));
    settings.setValue(kWindowsSection, name + QStringLiteral("_Top"), QString::number(tw(window->y())));
    // Only where a window opens next is lost: logged, not put to the user.
    if (!settings.sync())
        qWarning("Window position of %s not saved in %s: %s", qUtf8Printable(name),
                 qUtf8Printable(settings.filePath()), qUtf8Printable(settings.error()));
}

int TitleWidth(const QWidget *window)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics m(font);
    // The icon, up to three buttons and the bar's margins stand beside it.
    return m.horizontalAdvance(window->windowTitle()) + 10 * m.height();
}

void FitTitle(QWidget *dialog)
{
    const int need = TitleWidth(dialog);
    // A message box sets its own fixed size when shown: a blank row as wide
    // as the title widens it.
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
            grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
        return;
    }
    QLayout *layout = dialog->layout();
    if (layout && layout->sizeConstraint() == QLayout::SetFixedSize) {
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        QSize size = dialog->sizeHint();
        size.setWidth(std::max(size.width(), need));
        dialog->setFixedSize(size);
        return;
    }
    dialog->setMinimumWidth(std::max(dialog->minimumWidth(), need));
    if (dialog->width() < need)
        dialog->resize(need, dialog->height());
}

void FitText(QMessageBox *box)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box->layout());
    const QScreen *screen = box->screen();
    if (!label || !grid || !screen)
        return;
    const QRect room = screen->availableGeometry();
    const int line = label->fontMetrics().height();
    // Beside the text: the icon's column and the margins; above and below it
    // the title bar, the margins and the row of buttons.
    const int beside = 8 * line;
    const int around = 8 * line;
    // No wider than the box lets itself grow: the screen's width up to 1024
    // pixels, beyond that the width less 480 pixels, 1000 at most.
    const int limit = room.width() <= 1024 ? room.width() : std::min(room.width() - 480, 1000);
    const int widest = std::min(limit, room.width() - 4 * line);
    int width = std::min(room.width() / 2, 500);
    const bool wrapped = label->wordWrap();
    label->setWordWrap(true);
    const auto tall = [&](int w) { return label->heightForWidth(w - beside) + around > room.height() * 3 / 4; };
    if (!tall(width)) {
        label->setWordWrap(wrapped);
        return;
    }
    while (width < widest && tall(width))
        width = std::min(widest, width + 2 * line);
    label->setWordWrap(wrapped);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void CenterForm(QWidget *window, int width, int height, double factor)
{
    const Placement p = placementOf(window);
    if (p.client) {
        place(p, width, height, factor);
        return;
    }
    window->resize(startSize(window, width, height));
    new PlaceWhenShown(window, width, height, factor);
}

void SetMainCaption(QWidget *mainWindow, const MultiStoreApi &store)
{
    QString caption = mainWindow->windowTitle();
    const qsizetype slash = caption.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        caption = caption.left(slash).trimmed();

    const bool multiStore = store.Count() != 0;
    for (int i = 0; i < 3; ++i) {
        if (auto *item = mainWindow->findChild<QAction *>(QStringLiteral("mnuFile(%1)").arg(i)))
            item->setVisible(multiStore);
    }
    if (multiStore)
        caption += LoadResString(kStrStoreSuffix) + store.NameStore(store.Current());
    mainWindow->setWindowTitle(caption);
}

void SetMainCaption(QWidget *mainWindow)
{
    SetMainCaption(mainWindow, *CreateMultiStore());
}

void SetHideButton(QWidget *mainWindow)
{
    const std::optional<Opzioni> options = OptionsStore::load(shared().gDatabase);
    const bool hide = options && options->hideButton;
    platform::clsStyle style;
    style.setClient(mainWindow);
    style.setControlBox(!hide);
}

} // namespace ulvo
