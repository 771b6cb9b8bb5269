// The file that carries a shared precompiled header: the header is built
// with this file's compile, once for every target that shares it.
int main() { return 0; }
