/* A function-library module that lacks DLLLibAllocateAndGetFuncByNum. */
__attribute__((visibility("default"))) int DLLLibGetNumFunctionsContains(void) { return 1; }
