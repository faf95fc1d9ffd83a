// Code the instruction-set check must refuse, one function per kind: built with -mavx, a
// float product is a vmulss; the others are written out as -mbmi, -mbmi2, -mf16c and
// -mavx512f would give them. None of it runs.
extern "C" float ScaleWithVex(float a, float b) { return a * b; }
extern "C" void ClearWithBmi1() { asm volatile("andn %%eax, %%ebx, %%ecx" ::: "ecx"); }
extern "C" void ShiftWithBmi2() { asm volatile("shlx %%eax, %%ebx, %%ecx" ::: "ecx"); }
extern "C" void WidenWithF16c() { asm volatile("vcvtph2ps %%xmm1, %%xmm2" ::: "xmm2"); }
extern "C" void MaskWithAvx512() { asm volatile("kmovw %%k1, %%eax" ::: "eax"); }
// Built for a processor that has it, and chosen at run time: allowed by its name.
extern "C" float ScaleAvx2(float a, float b) { return a * b; }
