// Beside the entry, in the same target, and within the rule.
int other(int &database) { return database; }
