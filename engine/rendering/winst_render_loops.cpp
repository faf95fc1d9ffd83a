/*
 * Chooses the AVX2 or baseline loops once, at static initialisation; Run then calls through the
 * stored pointer without testing the processor again.
 */
#include "winst_render_loops.h"

namespace {

bool HasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
    // Static initialisers may run before the compiler's runtime has filled in its processor data.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

}  // namespace

vRenderLoops vVoiceRenderer::loops = HasAvx2() ? RenderLoopsAvx2 : RenderLoopsBaseline;
vSideBySideLoops vVoiceRenderer::sideBySide = HasAvx2() ? RenderSideBySideAvx2 : RenderSideBySideBaseline;

void RenderLoopsBaseline(vVoiceRenderer& r) { ChooseLoop(r)(r); }

// The first voice picks the loop for all, so the group must share its kernel and channel count and
// hold 2 to 4 voices.
void RenderSideBySideBaseline(vVoiceRenderer* const* group, int32_t voices, int32_t count) {
    ChooseSideBySide(*group[0], voices)(group, count);
}

bool vVoiceRenderer::CanRenderSideBySide() const {
    const vKernelFunction function = left.kernel.function;
    if (voice.filterProcess != TwoPoleProcess || voice.filterProcessArgument != &voice) return false;
    if (function != NearestKernel && function != LinearKernel && function != CubicKernel) return false;
    if (remaining < kWidth) return false;
    vRunRead read = vRunRead::Plain;
    // One plain run must cover the whole remainder: with 64 samples remaining, a FastCount of 40
    // refuses.
    return FastCount(read) == remaining && read == vRunRead::Plain;
}

void vVoiceRenderer::Run() { loops(*this); }
