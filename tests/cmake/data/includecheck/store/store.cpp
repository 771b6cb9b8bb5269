// A store that reaches the process-wide connection itself.
struct State { int gDatabase = 0; };
int store(State &s) { return s.gDatabase; }
