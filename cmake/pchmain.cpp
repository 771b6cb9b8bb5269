// The program that carries the tests' shared precompiled header.
int main() { return 0; }
