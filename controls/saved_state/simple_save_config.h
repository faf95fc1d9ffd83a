#pragma once
// SimpleSaveConfig: saves the state of registered controls of a form into one packed object
// file and restores it, and moves a list of named text values between itself and that file.
//
// A control is registered with a text "anything|mode" (or just "mode"):
//   "Full" or ""   its component image under its Name (a combo box adds Name.ii, its ItemIndex);
//                  loading restores everything but position and size
//   "SizePos"      Name.Left, Name.Top, Name.Width, Name.Height (widths and heights load as at
//                  least 15; a size the control refuses is put back)
//   "SizeOnly"     Name.Width, Name.Height
//   "ActiveItem"   Name.ActiveItem: the chosen item's text of a combo or list box; on loading
//                  "_first" and "_last" choose the first and last item. A vPackedStateHolder
//                  (a grid: its book) keeps its state as a packed sub-file under Name
// Any other mode does nothing. A value is stored under its name, in its pocket when it names
// one, packed with its packer.
//
// Threads: the UI thread only.
#include <cstdint>

#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "platform/vcl/controls/controls.h"
#include "platform/vcl/core/memory_stream.h"

class FPACK;

class SimpleSaveConfig {
public:
    static constexpr int kSave = 0;
    static constexpr int kLoad = 1;
    static constexpr int kMinimumSize = 15;

    struct ControlEntry : FOBJECT {
        ControlEntry(TObject* object, const AnsiString& text) : Object(object), Text(text) {}
        TObject* Object;  // not owned
        AnsiString Text;
    };
    struct ValueEntry : FOBJECT {
        AnsiString Name;    // the key in the file
        AnsiString Pocket;  // empty: the current pocket
        AnsiString Packer;
        AnsiString Value;
    };

    explicit SimpleSaveConfig(const AnsiString& fileName) : FileName(fileName) {}

    void AddControl(TObject* object, const AnsiString& text) { Controls.Append(new ControlEntry(object, text)); }
    ValueEntry* AddValue(const AnsiString& name, const AnsiString& pocket, const AnsiString& packer,
                         const AnsiString& value);

    // kSave writes the controls and values into the file, kLoad reads them back. False when
    // there is nothing to load (no file), when the file is not a packed object file, when a
    // component image could not be read (that control is left as it was; the rest still load),
    // or when a vPackedStateHolder could not write its state (the file keeps the one it held).
    // An entry text of three or more '|' parts throws "SStrings capacity error".
    bool Do(int operation);

    AnsiString FileName;
    FOBJLIST<ControlEntry> Controls;
    FOBJLIST<ValueEntry> Values;

private:
    // False when a vPackedStateHolder could not write its state.
    static bool SaveControl(FPACK& file, TMemoryStream& stream, TComponent& component, const AnsiString& mode);
    // False when a component image was refused.
    static bool LoadControl(FPACK& file, TMemoryStream& stream, TComponent& component, const AnsiString& mode);
    static bool LoadFull(FPACK& file, TMemoryStream& stream, TComponent& component);
    static void LoadSize(FPACK& file, TControl& control, const AnsiString& name);
};

// Stores the stream's bytes from its position to its end under name, unpacked and
// text-typed; true.
bool SaveAllStreamTo(FPACK& file, TMemoryStream& stream, const AnsiString& name);
// Replaces the stream's contents with the object of that name (the position is left at the
// end); false when the file has no such object.
bool LoadStreamFrom(FPACK& file, TMemoryStream& stream, const AnsiString& name);
