// A source named for AVX2, built for it: the instruction-set check lets its object pass.
#pragma GCC target("avx2")
extern "C" float ScaleOnWideProcessors(float a, float b) { return a * b; }
