/*
 * Lets a test see both directions of the traffic between a plug-in and its host. ProbeEffect is
 * built with HostLog::callback as its host, so requests it makes are recorded there, while calls
 * made into it pass through note or write and end up in a log that the test owns. ProbeEditor adds
 * its lines to such a log too. Both probes keep references to the log and to a deleted flag, so
 * these must outlive them.
 */
#pragma once
// A plug-in for the VST layer's tests: every virtual it overrides writes one line into a
// log, and every one of them can be told to throw instead.
#include "platform/vst/aeffeditor.h"
#include "platform/vst/audioeffectx.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vst_test {

// What the plug-in asked of its host.
struct HostLog {
    static inline std::vector<VstInt32> opcodes;
    static inline VstIntPtr lastValue = 0;
    static inline VstInt32 version = kVstVersion;
    static inline VstTimeInfo time{};

    // The record is static and shared between tests, so a test has to clear it before it builds an
    // effect.
    static void reset() {
        opcodes.clear();
        lastValue = 0;
        version = kVstVersion;
    }
    // Answers the version and the time request and 0 to the rest. A test that sets version to 0
    // gets a host the entry must refuse.
    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr value, void*, float) {
        opcodes.push_back(opcode);
        lastValue = value;
        if (opcode == audioMasterVersion) return version;
        if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(&time);
        return 0;
    }
};

class ProbeEditor : public AEffEditor {
public:
    ProbeEditor(AudioEffect* effect, std::vector<std::string>& log, bool& deleted)
        : AEffEditor(effect), log_(log), deleted_(deleted) {}
    ~ProbeEditor() override { deleted_ = true; }

    bool getRect(ERect** rect) override {
        *rect = &rect_;
        return true;
    }
    bool open(void* ptr) override {
        log_.push_back("editor open");
        // The base class keeps the parent in systemWindow, which parentWindow reads back.
        return AEffEditor::open(ptr);
    }
    void idle() override { log_.push_back("editor idle"); }
    bool onKeyDown(VstKeyCode& key) override {
        log_.push_back("key down " + std::to_string(key.character) + " " + std::to_string(key.virt) + " " +
                       std::to_string(key.modifier));
        return true;
    }
    void* parentWindow() const { return systemWindow; }

private:
    // In the order top, left, bottom, right: 800 wide and 600 high.
    ERect rect_{0, 0, 600, 800};
    std::vector<std::string>& log_;
    bool& deleted_;
};

class ProbeEffect : public AudioEffectX {
public:
    static constexpr VstInt32 kPrograms = 16;
    static constexpr VstInt32 kParams = 4;

    ProbeEffect(std::vector<std::string>& log, bool& deleted)
        : AudioEffectX(&HostLog::callback, kPrograms, kParams), log_(log), deleted_(deleted) {}
    // Logs directly instead of through note: with throwing set, note would throw out of the
    // destructor and end the program.
    ~ProbeEffect() override {
        log_.push_back("destroyed");
        deleted_ = true;
    }

    bool throwing = false;
    // Text the getters write; empty writes nothing.
    std::string text = "text";
    char chunk[4] = {'c', 'h', 'n', 'k'};

    void open() override { note("open"); }
    void close() override { note("close"); }
    void suspend() override { note("suspend"); }
    void resume() override {
        note("resume");
        // The base class asks the host for MIDI when the effect is a synth, so this call must
        // stay; note comes first and, when it throws, the request is not made.
        AudioEffectX::resume();
    }
    void setSampleRate(float rate) override { note("setSampleRate " + std::to_string(static_cast<int>(rate))); }
    void setBlockSize(VstInt32 frames) override { note("setBlockSize " + std::to_string(frames)); }
    void processReplacing(float**, float** outputs, VstInt32 frames) override {
        note("processReplacing");
        // Only the first channel is written, and with throwing set not even that, so silence in
        // the output then comes from the caller.
        for (VstInt32 i = 0; i < frames; ++i) outputs[0][i] = 0.5f;
    }
    void process(float**, float**, VstInt32) override { note("process"); }
    void setParameter(VstInt32 index, float value) override {
        note("setParameter " + std::to_string(index) + " " + std::to_string(value));
    }
    float getParameter(VstInt32 index) override {
        note("getParameter " + std::to_string(index));
        return 0.25f;
    }
    VstInt32 getProgram() override {
        note("getProgram");
        return 7;
    }
    void setProgram(VstInt32 program) override { note("setProgram " + std::to_string(program)); }
    // Reads up to the terminator, so the caller must pass a terminated text.
    void setProgramName(char* name) override { note("setProgramName " + std::string(name)); }
    void getProgramName(char* name) override { write("getProgramName", name); }
    void getParameterLabel(VstInt32, char* label) override { write("getParameterLabel", label); }
    void getParameterDisplay(VstInt32, char* display) override { write("getParameterDisplay", display); }
    void getParameterName(VstInt32, char* name) override { write("getParameterName", name); }
    // Hands out the member array itself, so the pointer is valid as long as the effect lives; the
    // size is 4.
    VstInt32 getChunk(void** data, bool isPreset) override {
        note(std::string("getChunk ") + (isPreset ? "program" : "bank"));
        *data = chunk;
        return sizeof chunk;
    }
    VstInt32 setChunk(void*, VstInt32 byteSize, bool isPreset) override {
        note("setChunk " + std::to_string(byteSize) + (isPreset ? " program" : " bank"));
        return 1;
    }
    VstInt32 processEvents(VstEvents* events) override {
        note("processEvents " + std::to_string(events->numEvents));
        return 1;
    }
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* name) override {
        write("getProgramNameIndexed " + std::to_string(category) + " " + std::to_string(index), name);
        return true;
    }
    bool getOutputProperties(VstInt32 index, VstPinProperties*) override {
        note("getOutputProperties " + std::to_string(index));
        return true;
    }
    bool getEffectName(char* name) override { return write("getEffectName", name); }
    bool getVendorString(char* name) override { return write("getVendorString", name); }
    bool getProductString(char* name) override { return write("getProductString", name); }
    VstInt32 canDo(char* text) override {
        note("canDo " + std::string(text));
        return 1;
    }
    bool canParameterBeAutomated(VstInt32 index) override {
        note("canParameterBeAutomated " + std::to_string(index));
        return true;
    }
    bool setBypass(bool on) override {
        note(std::string("setBypass ") + (on ? "on" : "off"));
        return true;
    }
    bool setViewPosition(VstInt32 x, VstInt32 y) override {
        note("setViewPosition " + std::to_string(x) + " " + std::to_string(y));
        return true;
    }
    VstInt32 fxIdle() override {
        note("fxIdle");
        return 0;
    }
    bool keysRequired() override {
        note("keysRequired");
        return true;
    }

private:
    void note(const std::string& line) {
        // The line goes in before the throw, so a failing call still shows in the log.
        log_.push_back(line);
        if (throwing) throw std::runtime_error("probe failure");
    }
    // Copies the text with its terminator, so target must hold text.size() + 1 bytes, 101 for a
    // text of 100. With an empty text target stays untouched, yet the result is still true.
    bool write(const std::string& line, char* target) {
        note(line);
        if (!text.empty()) std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
        return true;
    }

    std::vector<std::string>& log_;
    bool& deleted_;
};

}  // namespace vst_test
