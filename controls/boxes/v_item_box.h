#pragma once
// TVItemBox: a list box whose items are references handed out by an item manager, which also
// draws them. The box owns a vFileBox, attached at construction; an attached external manager
// stays its creator's. Items are reloaded (ReloadItems) after the manager's records change.
// The wheel does not scroll the box.
//
// Threads: the UI thread only.
#include <functional>
#include <memory>

#include "file_box.h"
#include "platform/vcl/graphics/image.h"
#include "platform/vcl/controls/list_box.h"

class TVItemBox : public TCustomListBox {
public:
    explicit TVItemBox(TComponent* AOwner);
    ~TVItemBox() override;
    AnsiString ClassName() const override { return "TVItemBox"; }

    // Makes the manager current (null: the box's own), owner-drawn with fixed row height, and
    // reloads the items.
    void SetItemManager(vBoxItemManager* manager);
    vBoxItemManager* ItemManager() const { return manager_; }
    vFileBox* FileBox() const { return fileBox_.get(); }
    // One empty string per item of the manager, with the item's reference as its object.
    void ReloadItems();
    void hOnDraw(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

    int FieldInd() const { return fieldInd_; }
    // A new index goes to the manager's FocusField.
    void SetFieldInd(int index);
    TImage* WallPaper = nullptr;  // kept, not drawn
    std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)> OnMouseLeave;

    POINT DragAnchor{-1, 0};
    POINT LastPress{0, 0};

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void WndProc(TMessage& message) override;

private:
    std::unique_ptr<vFileBox> fileBox_;
    vBoxItemManager* manager_ = nullptr;
    int fieldInd_ = 0;
};
