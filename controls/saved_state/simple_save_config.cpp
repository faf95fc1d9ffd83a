/*
 * Walks the registered controls and then the named values, writing each into one pack opened for
 * the run or reading it back. Do takes the mode from each entry's text, and SaveControl and
 * LoadControl branch on it with matching key names, so a mode or key suffix changed in one must
 * change in the other. One memory stream serves all controls of a run: a full save leaves it empty
 * for the next control, and a full load clears it before use. A control that fails turns the
 * result false without stopping the rest.
 */
#include "simple_save_config.h"

#include <algorithm>
#include <vector>

#include "controls/grids/item_list.h"
#include "packed_state_holder.h"
#include "platform/vcl/controls/combo_box.h"
#include "platform/vcl/core/component_image.h"
#include "platform/vcl/controls/list_box.h"
#include "platform/vcl/controls/stdctrls.h"
#include "platform/vcl/core/type_info.h"
#include "storage/files/file_system.h"
#include "storage/packed/fpack.h"
#include "storage/texts/sstrings.h"

namespace {

// The capacity of the part list in Do: "anything|SizePos" fills both places, "SizePos" just one.
constexpr int kEntryParts = 2;

bool FileIsThere(const AnsiString& name) { return !name.IsEmpty() && FileExistsW(WideString(name)); }

// The number is kept as text typed QX::STRING, and ReadNumber converts it back.
void StoreNumber(FPACK& file, const AnsiString& key, int value) {
    file.UpdateVarByTextValue(key, IntText(value).c_str(), QX::STRING, false, false);
}

int ReadNumber(FPACK& file, const AnsiString& key) {
    // Starting from 0 gives a defined result even when the conversion stores nothing.
    int value = 0;
    file[key].GetIntTo(value);
    return value;
}

// The text of the chosen item; with none chosen a combo box gives its edit text.
AnsiString ChosenItemText(TObject& object, TStrings& items, int index) {
    if (index >= items.Count()) return AnsiString();
    if (index < 0) {
        auto* combo = dynamic_cast<TComboBox*>(&object);
        // The class name test leaves out descendants of TComboBox: with nothing chosen they give
        // "", while a plain combo box gives the text in its edit field.
        return combo && object.ClassName() == "TComboBox" ? combo->Text() : AnsiString();
    }
    return items.Strings(index);
}

// The index of the item the text names ("_last", "_first" or an item's text), or `current`
// when it names none.
int ItemNamed(const AnsiString& text, TStrings& items, int current) {
    if (text.IsEmpty()) return current;
    // The two markers are tested before the search, so an item whose own text is "_last" is not
    // found by that text. With 3 items "_last" gives 2; an empty list keeps the current index.
    if (text == "_last") return items.Count() > 0 ? items.Count() - 1 : current;
    if (text == "_first") return items.Count() > 0 ? 0 : current;
    const int found = FindInStrings(text, &items);
    return found >= 0 ? found : current;
}

// An empty pack in memory.
struct SubPack {
    // A constructor cannot return the result of Open, so it is kept in opened, which both users
    // test before they touch the pack.
    SubPack() {
        pack.memoryFile.Assign("state");
        opened = pack.Open("state", nullptr, FPACK::kDefaultMaxObjects, true);
    }
    FPACK pack{FPACK::kMemoryMode};
    bool opened = false;
};

// A state the holder cannot write whole leaves the one stored before.
bool SaveSubPack(FPACK& file, vPackedStateHolder& holder, const AnsiString& name) {
    SubPack sub;
    // The holder writes into the separate pack first, and file is touched only after it reports
    // success; that order is what protects the earlier state.
    if (!sub.opened || !holder.SaveStateTo(sub.pack)) return false;
    file.AddPacket(&sub.pack, name.c_str(), "zlib_best");
    return true;
}

// A stored value that is no pack, or a pack the holder refuses, leaves its state as it was.
void LoadSubPack(FPACK& file, vPackedStateHolder& holder, const AnsiString& name) {
    SubPack sub;
    // The holder sees the pack only once GetPacket has filled it. Its answer is not passed on, so
    // a refused state does not make Do return false.
    if (sub.opened && file.GetPacket(&sub.pack, name.c_str())) holder.LoadStateFrom(sub.pack);
}

}  // namespace

bool SaveAllStreamTo(FPACK& file, TMemoryStream& stream, const AnsiString& name) {
    // Counts from the current position: size 10 at position 4 gives 6 bytes. A position past the
    // end gives 0 instead of a negative number turned into a huge size_t.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, stream.GetSize() - stream.GetPosition())));
    const int32_t length = stream.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.UpdateObject(name, bytes.data(), length, QX::STRING, "");
    return true;
}

bool LoadStreamFrom(FPACK& file, TMemoryStream& stream, const AnsiString& name) {
    TMEM bytes;
    // Tested before the stream is cleared, so a missing object leaves the stream's contents alone.
    if (!file.GetObjectRecByName(name)) return false;
    file[name] >> bytes;
    stream.Clear();
    stream.Seek(0, soFromBeginning);
    if (bytes.size > 0) stream.Write(bytes.data, bytes.size);
    return true;
}

SimpleSaveConfig::ValueEntry* SimpleSaveConfig::AddValue(const AnsiString& name, const AnsiString& pocket,
                                                         const AnsiString& packer, const AnsiString& value) {
    // Do loads into this same entry, so the caller can keep the returned pointer and read Value
    // after a load.
    auto* entry = new ValueEntry();
    entry->Name = name;
    entry->Pocket = pocket;
    entry->Packer = packer;
    entry->Value = value;
    Values.Append(entry);
    return entry;
}

bool SimpleSaveConfig::Do(int operation) {
    // Only a load needs the file to exist beforehand; a save goes on to Open without it.
    if (operation == kLoad && !FileIsThere(FileName)) return false;
    FPACK file(FPACK::kDiskMode);
    if (!file.Open(FileName, nullptr, FPACK::kDefaultMaxObjects, false)) return false;
    TMemoryStream stream;
    bool allDone = true;
    // First and Next keep their place inside the list, so nothing called from this loop, an
    // OnChange handler included, may walk or change Controls.
    for (ControlEntry* entry = Controls.First(); entry; entry = Controls.Next()) {
        SStrings parts(kEntryParts);
        BreakList(entry->Text, &parts, '|', false, true);
        // With two parts the second is the mode and the first is ignored.
        const AnsiString mode = parts.used > 1 ? parts[1] : parts[0];
        auto* component = dynamic_cast<TComponent*>(entry->Object);
        // An object that is no component is passed over and does not turn the result false.
        if (!component) continue;
        if (operation == kSave && !SaveControl(file, stream, *component, mode)) allDone = false;
        else if (operation == kLoad && !LoadControl(file, stream, *component, mode)) allDone = false;
    }
    for (ValueEntry* value = Values.First(); value; value = Values.Next()) {
        // The chosen pocket stays current, so a later entry without a pocket of its own lands in
        // the same one.
        if (!value->Pocket.IsEmpty()) file.ForcePocket(value->Pocket);
        // On loading, a name the file does not hold leaves Value as it was, so a default set
        // beforehand survives.
        if (operation == kSave) file[value->Name].UpdateCompressed(qx(value->Value), value->Packer);
        else if (operation == kLoad && file.GetObjectRecByName(value->Name)) file[value->Name] >> value->Value;
    }
    return allDone;
}

bool SimpleSaveConfig::SaveControl(FPACK& file, TMemoryStream& stream, TComponent& component, const AnsiString& mode) {
    const AnsiString& name = component.Name();
    auto* control = dynamic_cast<TControl*>(&component);
    if (mode.IsEmpty() || mode == "Full") {
        const std::vector<uint8_t> image = WriteComponentImage(component);
        stream.Write(image.data(), static_cast<int32_t>(image.size()));
        // Writing left the position at the end, from where SaveAllStreamTo would find no bytes to
        // store.
        stream.Seek(0, soFromBeginning);
        SaveAllStreamTo(file, stream, name);
        if (auto* combo = dynamic_cast<TCustomComboBox*>(&component)) StoreNumber(file, name + ".ii", combo->ItemIndex());
        // Without this the next control's image would be appended to this one and, after the
        // rewind, both would be stored under the next name.
        stream.Clear();
    } else if (mode == "SizePos" && control) {
        StoreNumber(file, name + ".Left", control->Left());
        StoreNumber(file, name + ".Top", control->Top());
        StoreNumber(file, name + ".Width", control->Width());
        StoreNumber(file, name + ".Height", control->Height());
    } else if (mode == "SizeOnly" && control) {
        StoreNumber(file, name + ".Width", control->Width());
        StoreNumber(file, name + ".Height", control->Height());
    } else if (mode == "ActiveItem") {
        AnsiString text;
        if (auto* combo = dynamic_cast<TComboBox*>(&component))
            text = ChosenItemText(component, *combo->Items(), combo->ItemIndex());
        else if (auto* list = dynamic_cast<TListBox*>(&component))
            text = ChosenItemText(component, *list->Items(), list->ItemIndex());
        else if (auto* holder = dynamic_cast<vPackedStateHolder*>(&component))
            return SaveSubPack(file, *holder, name);
        else
            return true;
        // Only combo and list boxes get here; a holder has already returned, its pack stored under
        // the bare name without a suffix.
        file.UpdateVarByTextValue(name + ".ActiveItem", text.c_str(), QX::STRING, false, false);
    }
    return true;
}

bool SimpleSaveConfig::LoadControl(FPACK& file, TMemoryStream& stream, TComponent& component, const AnsiString& mode) {
    const AnsiString& name = component.Name();
    auto* control = dynamic_cast<TControl*>(&component);
    // The only branch that can return false.
    if (mode.IsEmpty() || mode == "Full") return LoadFull(file, stream, component);
    if ((mode == "SizePos" || mode == "SizeOnly") && control) {
        if (mode == "SizePos") {
            control->SetLeft(ReadNumber(file, name + ".Left"));
            control->SetTop(ReadNumber(file, name + ".Top"));
        }
        LoadSize(file, *control, name);
    } else if (mode == "ActiveItem") {
        const AnsiString text = file.GetStringValue(name + ".ActiveItem", nullptr, false).ToAnsiString();
        if (auto* combo = dynamic_cast<TComboBox*>(&component)) {
            combo->SetItemIndex(ItemNamed(text, *combo->Items(), combo->ItemIndex()));
            // Called even when the index did not change, and with a null sender, so a handler used
            // here must not rely on its Sender.
            if (combo->OnChange) combo->OnChange(nullptr);
        } else if (auto* list = dynamic_cast<TListBox*>(&component)) {
            list->SetItemIndex(ItemNamed(text, *list->Items(), list->ItemIndex()));
        } else if (auto* holder = dynamic_cast<vPackedStateHolder*>(&component)) {
            LoadSubPack(file, *holder, name);
        }
    }
    return true;
}

bool SimpleSaveConfig::LoadFull(FPACK& file, TMemoryStream& stream, TComponent& component) {
    const AnsiString& name = component.Name();
    stream.Clear();
    auto* windowed = dynamic_cast<TWinControl*>(&component);
    // Remembered because the image may carry the position and size of the time it was saved;
    // SetBounds puts these back at the end.
    const int left = windowed ? windowed->Left() : 0;
    const int top = windowed ? windowed->Top() : 0;
    const int width = windowed ? windowed->Width() : 0;
    const int height = windowed ? windowed->Height() : 0;
    if (LoadStreamFrom(file, stream, name)) {
        stream.Seek(0, soFromBeginning);
        // An image holds Checked only when it was set, so a check box starts from false.
        auto* checkBox = component.ClassName() == "TCheckBox" ? dynamic_cast<TCheckBox*>(&component) : nullptr;
        const bool wasChecked = checkBox && checkBox->Checked();
        if (checkBox) checkBox->SetChecked(false);
        try {
            ReadComponentImage(component, stream.Memory(), static_cast<size_t>(stream.GetSize()));
        } catch (const EReadError&) {
            // Undoes the false set above, which would otherwise remain after a refused image.
            if (checkBox) checkBox->SetChecked(wasChecked);
            return false;
        }
    }
    // Follows the image, because reading it may change the items the index counts in.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(&component)) combo->SetItemIndex(ReadNumber(file, name + ".ii"));
    if (windowed) windowed->SetBounds(left, top, width, height);
    return true;
}

void SimpleSaveConfig::LoadSize(FPACK& file, TControl& control, const AnsiString& name) {
    // The member pointers let width and height share one rule: a stored 8 becomes 15, a stored 120
    // stays 120, and a setter that throws gets the earlier value back.
    auto take = [&](const char* suffix, int (TControl::*get)() const, void (TControl::*set)(int)) {
        const int before = (control.*get)();
        const int wanted = std::max(kMinimumSize, ReadNumber(file, name + suffix));
        try {
            (control.*set)(wanted);
        } catch (const Exception&) {
            (control.*set)(before);
        }
    };
    // Each call catches its own exception, so a refused width does not keep the height from being
    // tried.
    take(".Width", &TControl::Width, &TControl::SetWidth);
    take(".Height", &TControl::Height, &TControl::SetHeight);
}
