#include "winst_render_loops.h"

namespace {

vRenderLoops ChooseLoops() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) return RenderLoopsAvx2;
#endif
    return RenderLoopsBaseline;
}

}  // namespace

vRenderLoops vVoiceRenderer::loops = ChooseLoops();

void RenderLoopsBaseline(vVoiceRenderer& r) { ChooseLoop(r)(r); }

void vVoiceRenderer::Run() { loops(*this); }
