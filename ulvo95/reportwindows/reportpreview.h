#pragma once
// The print preview of the programs with windows.
namespace ulvo::reports {

// Gives the report control its preview window; called once at start.
void usePreviewWindow();

} // namespace ulvo::reports
