/*
 * Writes a readable summary of a loaded plug-in to a stream: identity, counts and flags first,
 * then one line per parameter if asked. Numbers come straight from the effect record, while names,
 * versions and parameter texts are requested from the plug-in through PluginHost. The helpers turn
 * raw codes into words and keep the number visible when they know no word for it.
 */
#include "plugin_report.h"

#include <cstdio>
#include <iomanip>

namespace vsthost {

namespace {

struct FlagName {
    VstInt32 bit;
    const char* name;
};

constexpr FlagName kFlagNames[] = {
    {effFlagsHasEditor, "has-editor"},       {effFlagsHasClip, "has-clip"},
    {effFlagsHasVu, "has-vu"},               {effFlagsCanMono, "can-mono"},
    {effFlagsCanReplacing, "can-replacing"}, {effFlagsProgramChunks, "program-chunks"},
    {effFlagsIsSynth, "is-synth"},           {effFlagsNoSoundInStop, "no-sound-in-stop"},
    {effFlagsExtIsAsync, "ext-is-async"},    {effFlagsExtHasBuffer, "ext-has-buffer"},
    {effFlagsCanDoubleReplacing, "can-double-replacing"},
};

// Indexed by the category number, so the order must follow the VST 2 category values.
constexpr const char* kCategoryNames[] = {"unknown",     "effect",      "synth",   "analysis",
                                          "mastering",   "spacializer", "room fx", "surround fx",
                                          "restoration", "offline",     "shell",   "generator"};

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

std::string categoryName(VstInt32 category) {
    // The range is checked before indexing, as the number comes from the plug-in. 2 gives "synth
    // (2)"; 12 or -1 gives "?" with the number.
    const bool known = category >= 0 && category < static_cast<VstInt32>(std::size(kCategoryNames));
    return std::string(known ? kCategoryNames[category] : "?") + " (" + std::to_string(category) + ")";
}

}  // namespace

std::string describeFlags(VstInt32 flags) {
    std::string text;
    // Unsigned, so that testing, clearing and printing also work for the top bit.
    auto rest = static_cast<uint32_t>(flags);
    for (const FlagName& flag : kFlagNames) {
        if (!(rest & static_cast<uint32_t>(flag.bit))) continue;
        text += (text.empty() ? "" : ", ") + std::string(flag.name);
        // Each named bit is removed, so what is left after the loop is unknown and is shown in
        // hex: 0x80000001 gives "has-editor, 0x80000000".
        rest &= ~static_cast<uint32_t>(flag.bit);
    }
    if (rest) text += (text.empty() ? "" : ", ") + hex(rest);
    return text.empty() ? "none" : text;
}

// Reads the ID from its highest byte down, always giving four characters. Bytes outside printable
// ASCII become dots, so 0x41420143 gives "AB.C".
std::string fourCharCode(VstInt32 id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(static_cast<uint32_t>(id) >> shift);
        text += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '.';
    }
    return text;
}

// Calls into the plug-in, so the host must have an open instance. It changes no parameter or
// program.
void writeReport(PluginHost& host, std::ostream& out, bool listParameters) {
    const AEffect* effect = host.effect();
    // setw holds only for the next item written, so it pads the label to 12 columns and leaves the
    // value after it alone.
    auto line = [&out](const char* label) -> std::ostream& { return out << std::left << std::setw(12) << label; };
    line("Module:") << host.module().path() << " (entry " << host.module().entryName() << ")\n";
    line("Effect:") << host.effectName() << '\n';
    line("Vendor:") << host.vendorString() << '\n';
    line("Product:") << host.productString() << '\n';
    line("Version:") << "plug-in " << effect->version << ", vendor " << host.vendorVersion() << ", VST "
                     << host.vstVersion() << '\n';
    line("Unique ID:") << '\'' << fourCharCode(effect->uniqueID) << "' "
                       << hex(static_cast<uint32_t>(effect->uniqueID)) << " (" << effect->uniqueID << ")\n";
    line("Category:") << categoryName(host.plugCategory()) << '\n';
    line("Inputs:") << effect->numInputs << '\n';
    line("Outputs:") << effect->numOutputs << '\n';
    line("Programs:") << effect->numPrograms << '\n';
    line("Parameters:") << effect->numParams << '\n';
    line("Latency:") << effect->initialDelay << " samples\n";
    line("Flags:") << hex(static_cast<uint32_t>(effect->flags)) << ' ' << describeFlags(effect->flags) << '\n';
    if (!listParameters) return;
    for (VstInt32 i = 0; i < effect->numParams; ++i) {
        // Names longer than 24 characters are not cut; they push the display text to the right.
        out << std::right << std::setw(5) << i << "  " << std::left << std::setw(24) << host.parameterFullName(i)
            << host.parameterDisplay(i);
        const std::string label = host.parameterLabel(i);
        if (!label.empty()) out << ' ' << label;
        // The raw value follows in brackets, next to the plug-in's own wording of it.
        out << "  (" << host.parameter(i) << ")\n";
    }
}

}  // namespace vsthost
