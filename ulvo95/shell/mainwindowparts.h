#pragma once
// The windows and menu actions that the concerns of ulvo95 give the main
// window. A menu item whose window or action no concern gives stays disabled.
namespace ulvo::shell {

class MDIFormMain;

// Calls every concern's registerMainWindow; the build writes its body from
// the concerns listed in ulvo95/CMakeLists.txt.
void RegisterMainWindowParts(MDIFormMain &main);

// The shell's own: Scambo's jobs and about.
void registerMainWindow(MDIFormMain &main);

} // namespace ulvo::shell
