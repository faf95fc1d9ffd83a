// A bank opened as a list: whatever characters its program names hold, the list browser
// shows one whole entry per program, and each entry loads its program.
#include "editor/form_fixture.h"
#include "editor/object_library/object_library_form.h"

#include <string>
#include <vector>

namespace {

using converter_testing::MakeInstrument;
using converter_testing::MakeSample;

constexpr WORD kEnterKey = 13;
constexpr int kCtrlShift = 4;
// The four entries go to programs 10 to 13, one each, so no load lands on an earlier one.
constexpr int kFirstFreeProgram = 10;

struct BankListNames : editor_testing::FormTest {};

TEST_F(BankListNames, EveryProgramOfTheOpenedBankLoadsFromItsEntry) {
    const std::string bank = files.file("set.sf2");
    editor_testing::WriteWave(bank, 10);
    // The characters that would break the list's text are each shown as one underscore, so a name
    // keeps its length: "cr\r\n" becomes "cr__", and of "</GRP>" just the "<" changes.
    const struct {
        const char* name;
        const char* info;
        const char* shownName;
        const char* shownInfo;
    } programs[] = {
        {"Pad*two", "x", "Pad_two", "x"},
        {"Line\nbreak", "in*fo", "Line_break", "in_fo"},
        {"</GRP>", "cr\r\n", "_/GRP>", "cr__"},
        {"Plain", "info", "Plain", "info"},
    };
    std::vector<converter_testing::Program> listed;
    converter.module.samples = {MakeSample("s", 100)};
    for (int i = 0; i < static_cast<int>(std::size(programs)); ++i) {
        // The listing and the module must agree on the number: entry i loads the instrument at
        // bank 0, program i.
        listed.push_back({i, programs[i].name, programs[i].info});
        converter.module.instruments.push_back(MakeInstrument(programs[i].name, 0, i));
    }
    converter_testing::Link(converter.module);
    converter.banks = {{0, listed}};
    Open();
    // The answer is queued first, as the click opens the file dialog that takes it.
    dialogs.PushChoice({bank.c_str()});
    form->ObjLib->miOpenBankClick(nullptr);

    ASSERT_EQ(form->ObjLib->Lib.Groups.count, 1);
    vObjGroup* group = form->ObjLib->Lib.Groups[0];
    // A name that got through as a line break or a closing tag would split or end the group and
    // change this count.
    ASSERT_EQ(group->Count(), static_cast<int>(std::size(programs))) << form->ObjLib->Lib.SaveToText().c_str();
    for (int i = 0; i < group->Count(); ++i) {
        SCOPED_TRACE(programs[i].shownName);
        vLibObjRec* entry = group->At(i);
        EXPECT_EQ(entry->name.str(), programs[i].shownName);
        EXPECT_EQ(entry->Info.str(), programs[i].shownInfo);
        EXPECT_EQ(entry->Path.str(), bank + ",0," + std::to_string(i));
        EXPECT_EQ(entry->Mark.str(), "");
        // Ctrl+Enter adds the entry's program at the instrument list's row.
        const int program = kFirstFreeProgram + i;
        // Row 0 is the heading, so program 10 is at row 11.
        form->sgIList->SetRow(program + 1);
        WORD key = kEnterKey;
        form->ObjLibKeyCommand(form->ObjLib, group, entry, kCtrlShift, key, 1);
        vInstr* loaded = At(0, program);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->samples.GetCount(), 1);
    }
}

}  // namespace
