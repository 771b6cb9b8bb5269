// Where the program's work starts: listed as an entry.
struct State { int gDatabase = 0; };
int start(State &s) { return s.gDatabase; }
