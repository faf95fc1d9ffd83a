#pragma once
// Paths of the modules and programs the integration tests load, set by the build.

namespace integration {

inline constexpr const char* kSineSynth = SINE_SYNTH_MODULE;
inline constexpr const char* kSineSynthLegacy = SINE_SYNTH_LEGACY_MODULE;
inline constexpr const char* kSineSynthChunkless = SINE_SYNTH_CHUNKLESS_MODULE;
inline constexpr const char* kNullEffect = NULL_EFFECT_MODULE;
inline constexpr const char* kBadMagic = BAD_MAGIC_MODULE;
inline constexpr const char* kNoEntry = NO_ENTRY_MODULE;
inline constexpr const char* kVsthost = VSTHOST_EXECUTABLE;
// The generator of the demo bank and phrase (tools/demo).
inline constexpr const char* kDemoGenerator = DEMO_GENERATOR;
// A host that ends its process with the plug-in open (exit_host/main.cpp).
inline constexpr const char* kExitHost = EXIT_HOST;
#ifdef BROVANTA_MODULE
// The plug-in module; defined once the build has it.
inline constexpr const char* kBrovanta = BROVANTA_MODULE;
#endif

}  // namespace integration
