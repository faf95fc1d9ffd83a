#pragma once
// vFileBox: the item manager of file records, drawn in up to four columns laid out left to
// right, each a fraction of the item's width (0 hides it): name, a second text, the size in
// kilobytes ("%.1f", always with a point) and the date in the platform's fixed format.
//
// Threads: the UI thread only.
#include <memory>

#include "item_manager.h"
#include "foundation/named_object.h"
#include "foundation/obj_list.h"
#include "platform/vcl/graphics/image_list.h"

class vFileBox : public vBoxItemManager {
public:
    class VONEFILE : public vNamedObject {
    public:
        AnsiString Path;  // not drawn
        AnsiString SecondText;
        int32_t Size = 0;
        double DateTime = 0;
    };

    vFileBox();

    int Count() override { return Files.count; }
    intptr_t GetItemRef(int index) override { return reinterpret_cast<intptr_t>(Files[index]); }
    int GetCountOfFields() override;
    bool FocusField(int index) override {
        FocusedField = index;
        return true;
    }
    void DrawItem(TCanvas* canvas, int index, TRect rect, intptr_t itemRef, TOwnerDrawState state) override;
    // The text of column 0 (name), 1 (second text), 2 (size) or 3 (date) of a record.
    static AnsiString ColumnText(const VONEFILE& file, int column);

    AnsiString Folder, Mask;  // kept with the box; its operations do not use them
    FOBJLIST<FOBJECT> Extra;  // kept with the box; its operations do not use it
    std::unique_ptr<TImageList> Images;
    float NameWidth = 0.5f, SecondWidth = 0.0f, SizeWidth = 0.2f, DateWidth = 0.3f;
    FOBJLIST<VONEFILE> Files;
    bool Flag = false;
    int FocusedField = 0;
};
