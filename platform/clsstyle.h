#pragma once
// Changes the frame of a window that is already shown: window menu and its
// buttons, sizing border, title bar, tool-window look, help button, topmost.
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

    void pRedraw();
    void ShowSysMenu(int x, int y);

private:
    bool hasFlag(Qt::WindowType flag) const;
    void setFlag(Qt::WindowType flag, bool on);

    QPointer<QWidget> m_client;
    bool m_autoDrag = false;
    bool m_autoSysMenu = false;
};

} // namespace platform
