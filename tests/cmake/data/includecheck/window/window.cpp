// A window hands the connection to what it calls.
struct State { int gDatabase = 0; };
int window(State &s) { return s.gDatabase; }
