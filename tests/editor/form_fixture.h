#pragma once
// A plug-in object with a library of gaps and its main form, made on the test's thread
// (which plays the user-interface thread), with scripted message boxes and file dialogs.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/grids/v_string_grid.h"
#include "editor/main_form/main_core.h"
#include "editor/main_form/main_form.h"
#include "engine/host_interface/sampler_fixture.h"
#include "engine/import/test_converter.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_library.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/win/input/headless_input.h"
#include "platform/win/input/user_input.h"
#include "platform/win/windows/message_box.h"
#include "platform/win/windows/windows_model.h"
#include "support/file_bytes.h"

namespace editor_testing {

// A 16-bit PCM WAVE file of `frames` frames of a quiet ramp.
inline void WriteWave(const std::string& path, uint32_t frames, uint16_t channels = 2, uint32_t rate = 44100) {
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<uint8_t> b;
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto put16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF"); put32(36 + dataBytes); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(channels); put32(rate); put32(rate * channels * 2); put16(channels * 2); put16(16);
    tag("data"); put32(dataBytes);
    for (uint32_t i = 0; i < frames * channels; ++i) put16(static_cast<uint16_t>((i % 200) * 40));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Loads the bank a host saved to `path` into `into`; false when nothing was saved there.
inline bool LoadSavedBank(const std::string& path, vSampler& into) {
    std::string bytes = FileBytes(path);
    if (bytes.empty()) return false;
    into.setChunk(bytes.data(), static_cast<VstInt32>(bytes.size()), false);
    return true;
}

// A library folder at `root` of two instruments, each of one wave of 500 frames (bank 0,
// programs 0 and 1), and the bank chunk of an instance whose start-up path names the folder.
inline std::string FolderLibraryBank(const std::filesystem::path& root) {
    for (const char* wave : {"a.grp/00.i/Keys.wav", "a.grp/01.i/Bass.wav"}) {
        std::filesystem::create_directories((root / wave).parent_path());
        WriteWave((root / wave).string(), 500);
    }
    vSampler source;
    source.SetLibraryPath(root.string().c_str());
    void* data = nullptr;
    const VstInt32 size = source.getChunk(&data, false);
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The file name a library folder gives a wave of frequency shift `shift`.
inline std::string SettingsWaveName(const char* name, double shift) {
    char text[160];
    std::snprintf(text, sizeof text, "%s,'C-0'-'G-10',0-127,'C-4',1.000,1.000,0.500,%.3f,0.wav", name, shift);
    return text;
}

// A library folder at `root` of bank 0, an instrument of one 500-frame wave of frequency shift
// 3 at programs 0, 1, ... each, named as listed; and the bank chunk of an instance whose
// start-up path names the folder.
inline std::string NamedFolderLibraryBank(const std::filesystem::path& root, std::initializer_list<const char*> waves) {
    int program = 0;
    for (const char* wave : waves) {
        char folder[16];
        std::snprintf(folder, sizeof folder, "%02d.i", program++);
        const std::filesystem::path dir = root / "a.grp" / folder;
        std::filesystem::create_directories(dir);
        WriteWave((dir / SettingsWaveName(wave, 3.0)).string(), 500);
    }
    vSampler source;
    source.SetLibraryPath(root.string().c_str());
    void* data = nullptr;
    const VstInt32 size = source.getChunk(&data, false);
    return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Every file under root, by its path below root, with a digest of its bytes (64-bit FNV-1a).
inline std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        uint64_t digest = 14695981039346656037ull;
        for (const char c : FileBytes(entry.path().string()))
            digest = (digest ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
        files[std::filesystem::relative(entry.path(), root).string()] = hex;
    }
    return files;
}

// The user's keys as they reach the form's window: F2 on a row of the instrument list, End, and
// Backspace `length` times, which empties a name of that length, the edit left open.
inline void EmptyInstrumentNameCell(TfrmMain* form, int row, int length) {
    form->sgIList->SetFocus();
    form->sgIList->SetRow(row);
    headless_input::Press(form->Handle(), VK_F2);
    headless_input::Press(form->Handle(), VK_END);
    for (int i = 0; i < length; ++i) headless_input::Press(form->Handle(), VK_BACK, "\b");
}

class FormTest : public testing::Test {
protected:
    FormTest() {
        PumpWindowMessages();
        sampler.hardSet = HardSetRecord{};
        form = new TfrmMain(nullptr);
        form->Sampler = &sampler;
    }
    ~FormTest() override {
        delete form;
        PumpWindowMessages();
    }

    // Bank b, program p gets an instrument named `name` with `waves` samples named w0...
    vInstr* Place(int bank, int program, const char* name, int waves = 0) {
        auto* instr = new vInstr(&sampler);
        instr->GetOrCreateProfile(0, "main");
        instr->SetName(name);
        for (int i = 0; i < waves; ++i) {
            auto* sample = new vSample();
            sample->header.SetName(("w" + std::to_string(i)).c_str());
            sample->header.index = static_cast<uint16_t>(i);
            instr->AddSample(sample);
        }
        sampler.ownLibrary->AddInstr(instr);
        sampler.ownLibrary->PlaceInstr(instr, bank, program);
        return instr;
    }
    // A folder library at `root` whose one instrument (bank 0, program 0) holds one unread
    // wave of 500 frames, "Keys.wav", opened as the instance's library; answers the
    // instrument's folder.
    std::filesystem::path OpenOneWaveFolderLibrary(const std::filesystem::path& root) {
        const std::filesystem::path folder = root / "a.grp" / "00.i";
        std::filesystem::create_directories(folder);
        WriteWave((folder / "Keys.wav").string(), 500);
        std::strcpy(sampler.pathBlock.path, root.string().c_str());
        sampler.LoadStartupPath();
        return folder;
    }
    vInstr* At(int bank, int program) const { return sampler.ownLibrary->GetInstr(bank, program); }
    // Lists the folder library at `root` as the instance's and shows its instrument at bank 0,
    // program 0 with its first wave row selected; that instrument's wave (null unless it holds
    // exactly one).
    vSample* ShowOnlyWave(const std::filesystem::path& root) {
        std::snprintf(sampler.pathBlock.path, sizeof sampler.pathBlock.path, "%s", root.c_str());
        sampler.LoadStartupPath();
        form->RefreshInstrList();
        form->sgIList->SetRow(1);
        form->ShowInstrument(0, true);
        RowChanged(form->sgWList, 1);
        vInstr* instr = At(0, 0);
        return instr && instr->samples.GetCount() == 1 ? instr->GetSample(0) : nullptr;
    }
    void Open() { form->InitForHost(); }
    std::string Cell(TVStringGrid* grid, int col, int row) const { return grid->GetCell(col, row).c_str(); }
    void Key(TVStringGrid* grid, WORD key, TShiftState shift = 0) {
        if (grid->OnKeyDown) grid->OnKeyDown(grid, key, shift);
    }
    void RowChanged(TVStringGrid* grid, int row) {
        grid->SetRow(row);
        unsigned char item = 0;
        grid->OnMiscChanged(grid, item);
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir files;
    MessageBoxScript boxes;
    FileDialogScript dialogs;
    vSampler sampler;
    converter_testing::TestConverter converter;
    TfrmMain* form = nullptr;
};

}  // namespace editor_testing
