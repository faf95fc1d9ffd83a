// The renderer's fast loops built for AVX2 with BMI2: three-operand vector instructions and
// shifts that leave their source alone. Everything the loops include comes first, so that
// only the loops themselves are built for the wider instruction set.
#if defined(__x86_64__) && defined(__GNUC__)
#include "filters.h"
#include "std_res.h"
#include "engine/voices/winst.h"
#include "winst_render.h"
#include "instruments/waves/wave_zone_record.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#pragma GCC target("avx2,bmi2")

#include "winst_render_loops.h"

void RenderLoopsAvx2(vVoiceRenderer& r) { ChooseLoop(r)(r); }

void RenderSideBySideAvx2(vVoiceRenderer* const* group, int32_t voices, int32_t count) {
    ChooseSideBySide(*group[0], voices)(group, count);
}
#endif
