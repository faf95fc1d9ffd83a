/* A tiny loadable module for the tests of LoadLibraryA and GetProcAddress. */
int TestModuleAnswer(void) { return 42; }
