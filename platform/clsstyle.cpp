/*
 * Reads and changes a window's frame as a set of bits from which the Qt window flags are built. A
 * setter takes the frame with readFrame, changes its bits and hands it to writeFrame, which
 * derives the flags, applies them and stores the frame in a property of the widget. The bits hold
 * more than the flags can show, so getters ask the stored frame and fall back on the flags only
 * when the two no longer agree.
 */
#include "platform/clsstyle.h"

#include <QVariantList>
#include <QWindow>

#include <limits>
#include <stdexcept>

namespace platform {

namespace {

// The frame as the style bits of the original window system: Qt drops a
// button whose window menu is hidden, so the bits are kept on the window
// next to the flags they produced.
enum Bit : unsigned {
    SysMenu = 0x1,
    MinBox = 0x2,
    MaxBox = 0x4,
    CloseItem = 0x8,
    Title = 0x10,   // the title bar itself
    Border = 0x20,  // any frame at all
    Tool = 0x40,
    TopMostBit = 0x80,
    ContextHelp = 0x100,
    FixedSize = 0x200,
};

// Holds a list of three: the window flags at the last write, the bits and the base type. readFrame
// and writeFrame must agree on that order.
constexpr const char *kStateProperty = "ulvoFrameStyle";

// The flags that flagsFromFrame clears and builds anew. A flag missing here passes through
// unchanged, so one that the frame sets must be listed, or it could not be cleared again.
constexpr Qt::WindowFlags kManaged = Qt::WindowType_Mask | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
    | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::FramelessWindowHint
    | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint;

struct Frame
{
    unsigned bits = 0;
    Qt::WindowType baseType = Qt::Window; // the type to go back to when Tool is cleared
};

// Rebuilds a frame from the flags alone. A button missing from the flags counts as off, and a tool
// window gets Qt::Window as base type, since its flags do not tell what it was before.
Frame frameFromFlags(Qt::WindowFlags f, Qt::WindowType type)
{
    Frame frame;
    frame.baseType = type == Qt::Tool ? Qt::Window : type;
    const auto add = [&](bool on, unsigned b) { if (on) frame.bits |= b; };
    add(f.testFlag(Qt::WindowSystemMenuHint), SysMenu);
    add(f.testFlag(Qt::WindowMinimizeButtonHint), MinBox);
    add(f.testFlag(Qt::WindowMaximizeButtonHint), MaxBox);
    add(f.testFlag(Qt::WindowCloseButtonHint), CloseItem);
    add(f.testFlag(Qt::WindowTitleHint), Title);
    add(!f.testFlag(Qt::FramelessWindowHint), Border);
    add(type == Qt::Tool, Tool);
    add(f.testFlag(Qt::WindowStaysOnTopHint), TopMostBit);
    add(f.testFlag(Qt::WindowContextHelpButtonHint), ContextHelp);
    add(f.testFlag(Qt::MSWindowsFixedSizeDialogHint), FixedSize);
    return frame;
}

Qt::WindowFlags flagsFromFrame(const Frame &frame, Qt::WindowFlags current)
{
    const auto on = [&](unsigned b) { return (frame.bits & b) != 0; };
    // CustomizeWindowHint keeps Qt from adding its default title bar and buttons, so the window
    // shows only the hints set below.
    Qt::WindowFlags f = (current & ~kManaged) | Qt::CustomizeWindowHint;
    // The type is a value inside WindowType_Mask and not a single flag; it can be or-ed in because
    // kManaged cleared the whole mask.
    f |= on(Tool) ? Qt::Tool : frame.baseType;
    f.setFlag(Qt::WindowTitleHint, on(Title));
    f.setFlag(Qt::FramelessWindowHint, !on(Border));
    // Buttons live on the title bar and go with the window menu; Qt would
    // otherwise bring the menu and the title back for them.
    if (on(SysMenu) && on(Title) && on(Border)) {
        f |= Qt::WindowSystemMenuHint;
        f.setFlag(Qt::WindowMinimizeButtonHint, on(MinBox));
        f.setFlag(Qt::WindowMaximizeButtonHint, on(MaxBox));
        f.setFlag(Qt::WindowCloseButtonHint, on(CloseItem));
        f.setFlag(Qt::WindowContextHelpButtonHint, on(ContextHelp));
    }
    f.setFlag(Qt::WindowStaysOnTopHint, on(TopMostBit));
    f.setFlag(Qt::MSWindowsFixedSizeDialogHint, on(FixedSize));
    return f;
}

// The frame kept on the window, unless its flags were changed elsewhere since.
Frame readFrame(const QWidget *w)
{
    const QVariantList kept = w->property(kStateProperty).toList();
    // A window without the property gives an empty list and fails the size test. If the flags
    // differ from those stored, other code has changed them, and the stored bits would undo that
    // change at the next write.
    if (kept.size() == 3 && kept.at(0).toUInt() == w->windowFlags().toInt()) {
        Frame frame;
        frame.bits = kept.at(1).toUInt();
        frame.baseType = static_cast<Qt::WindowType>(kept.at(2).toInt());
        return frame;
    }
    return frameFromFlags(w->windowFlags(), w->windowType());
}

void writeFrame(QWidget *w, const Frame &frame)
{
    const Qt::WindowFlags f = flagsFromFrame(frame, w->windowFlags());
    if (f != w->windowFlags()) {
        if (w->isWindow() && w->windowHandle()) {
            // setWindowFlags would recreate and hide a shown window.
            w->overrideWindowFlags(f);
            // overrideWindowFlags changes only what the widget records, so the native window has
            // to be told separately.
            w->windowHandle()->setFlags(f);
        } else {
            w->setWindowFlags(f);
        }
    }
    // Stored even when the flags did not change: setting MaxBox while the window menu is hidden
    // alters only the bits. The flags are read back from the widget because readFrame compares
    // them with what it reports.
    w->setProperty(kStateProperty,
                   QVariantList{w->windowFlags().toInt(), frame.bits, static_cast<int>(frame.baseType)});
    w->update();
}

} // namespace

void clsStyle::setClient(QWidget *w)
{
    // Only the pointer changes, not the frame of either window. As a QPointer it turns null when
    // the widget is destroyed, after which the setters do nothing.
    m_client = w;
}

quintptr clsStyle::hWnd() const
{
    // winId() makes the native window when the widget has none yet, so this getter can have that
    // effect.
    return m_client ? quintptr(m_client->winId()) : 0;
}

bool clsStyle::bit(unsigned mask) const
{
    // With several bits in the mask one is enough: Titlebar() is true while either Title or Border
    // is set.
    return m_client && (readFrame(m_client).bits & mask) != 0;
}

void clsStyle::setBit(unsigned mask, bool on)
{
    if (!m_client)
        return;
    Frame frame = readFrame(m_client);
    if (on)
        frame.bits |= mask;
    else
        frame.bits &= ~mask;
    writeFrame(m_client, frame);
}

bool clsStyle::ControlBox() const { return bit(SysMenu); }
void clsStyle::setControlBox(bool v) { setBit(SysMenu, v); }
bool clsStyle::MaxButton() const { return bit(MaxBox); }
void clsStyle::setMaxButton(bool v) { setBit(MaxBox, v); }
bool clsStyle::MinButton() const { return bit(MinBox); }
void clsStyle::setMinButton(bool v) { setBit(MinBox, v); }
bool clsStyle::Titlebar() const { return bit(Title | Border); }
// Clears both bits, which makes the window frameless. The buttons go as well, since flagsFromFrame
// shows them only with title and border, but their own bits stay and bring them back.
void clsStyle::setTitlebar(bool v) { setBit(Title | Border, v); }
bool clsStyle::ToolWindow() const { return bit(Tool); }
bool clsStyle::TopMost() const { return bit(TopMostBit); }
void clsStyle::setTopMost(bool v) { setBit(TopMostBit, v); }
bool clsStyle::WhatsThisButton() const { return bit(ContextHelp); }
void clsStyle::setWhatsThisButton(bool v) { setBit(ContextHelp, v); }

void clsStyle::setCloseButton(bool v)
{
    // Only removal is possible: the close item stays gone until the window
    // is created again.
    if (!v)
        setBit(CloseItem, false);
}

void clsStyle::setToolWindow(bool v)
{
    if (!m_client)
        return;
    Frame frame = readFrame(m_client);
    // The type is noted only on the way from normal to tool window, and before writeFrame changes
    // it. On a second call windowType() would be Qt::Tool, and clearing the bit could no longer
    // lead back.
    if (v && !(frame.bits & Tool))
        frame.baseType = m_client->windowType();
    if (v)
        frame.bits |= Tool;
    else
        frame.bits &= ~Tool;
    writeFrame(m_client, frame);
}

bool clsStyle::Sizable() const
{
    // Both tests are needed: a widget given equal minimum and maximum sizes elsewhere cannot be
    // resized either, though its FixedSize bit is clear.
    return m_client && !bit(FixedSize) && m_client->minimumSize() != m_client->maximumSize();
}

void clsStyle::setSizable(bool v)
{
    if (!m_client)
        return;
    // Making the window sizable drops any minimum or maximum set elsewhere; fixing it pins the
    // size it has now. The limits are set beside the flag, which by itself leaves the widget's own
    // size range alone.
    if (v) {
        m_client->setMinimumSize(0, 0);
        m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_client->setFixedSize(m_client->size());
    }
    setBit(FixedSize, !v);
}

void clsStyle::pRedraw()
{
    if (m_client)
        m_client->update();
}

void clsStyle::ShowSysMenu(int x, int y)
{
    constexpr int lo = std::numeric_limits<qint16>::min();
    constexpr int hi = std::numeric_limits<qint16>::max();
    // Both ends of the range pass: 32767 returns and 32768 throws. The client is not looked at, so
    // this throws even without one.
    if (x < lo || x > hi || y < lo || y > hi)
        throw std::overflow_error("Overflow");
}

} // namespace platform
