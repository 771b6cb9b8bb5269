#pragma once
// The windows and menu actions that the parts of ulvo95 give the main
// window. A menu item whose window or action no part gives stays disabled.
namespace ulvo {

class MDIFormMain;

void RegisterMainWindowParts(MDIFormMain &main);

} // namespace ulvo
