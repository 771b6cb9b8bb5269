#pragma once
// Changes the frame of a window that is already shown: window menu and its
// buttons, sizing border, title bar, tool-window look, help button, topmost.
// The properties behave as the style bits they stand for: hiding the window
// menu hides its buttons too, but MaxButton and MinButton keep their value
// and come back with the menu. The state lives on the window itself, so every
// clsStyle set on the same Client sees the same frame. Without a Client every
// set does nothing and every get is false.
#include <QPointer>
#include <QWidget>

namespace platform {

class clsStyle
{
public:
    bool AutoDrag() const { return m_autoDrag; }
    void setAutoDrag(bool v) { m_autoDrag = v; }
    bool AutoSysMenu() const { return m_autoSysMenu; }
    void setAutoSysMenu(bool v) { m_autoSysMenu = v; }

    QWidget *Client() const { return m_client; }
    void setClient(QWidget *w);
    quintptr hWnd() const;

    bool ControlBox() const;
    void setControlBox(bool v);
    bool MaxButton() const;
    void setMaxButton(bool v);
    bool MinButton() const;
    void setMinButton(bool v);
    void setCloseButton(bool v);
    bool Sizable() const;
    void setSizable(bool v);
    bool Titlebar() const;
    void setTitlebar(bool v);
    bool ToolWindow() const;
    void setToolWindow(bool v);
    bool TopMost() const;
    void setTopMost(bool v);
    bool WhatsThisButton() const;
    void setWhatsThisButton(bool v);

    // Repaints the window; frame changes reach the window system as they are made.
    void pRedraw();
    // Throws std::overflow_error when x or y lies outside -32768..32767.
    // Qt cannot pop up the native window menu, so a valid call changes nothing.
    void ShowSysMenu(int x, int y);

private:
    bool bit(unsigned mask) const;
    void setBit(unsigned mask, bool on);

    QPointer<QWidget> m_client;
    bool m_autoDrag = false;
    bool m_autoSysMenu = false;
};

} // namespace platform
