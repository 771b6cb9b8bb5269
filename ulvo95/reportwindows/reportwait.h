#pragma once
// The wait window of a long print in the programs with windows.
namespace ulvo::reports {

// Gives the report control the program's wait window, with its Annulla;
// called once at start.
void useWaitWindow();

} // namespace ulvo::reports
