#pragma once
// TTreeView with its nodes: a tree of texts drawn one row per visible node, indented by
// level, with a box that opens and closes each node that has children.
//
// One node at most is selected; selecting a node also gives it the focus mark. A mouse press
// on a row selects its node, one on the box expands or collapses it; a double click fires
// OnDblClick.
//
// Threads: the UI thread only.
#include <memory>
#include <vector>

#include "controls.h"

class TTreeView;

class TTreeNode {
public:
    TTreeNode(const TTreeNode&) = delete;
    TTreeNode& operator=(const TTreeNode&) = delete;

    const AnsiString& Text() const { return text_; }
    void SetText(const AnsiString& text);
    void* Data = nullptr;

    TTreeView* TreeView() const { return tree_; }
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    // Child index; null out of range.
    TTreeNode* Item(int index) const;
    bool HasChildren() const { return !children_.empty(); }
    // Place among its siblings.
    int Index() const;
    // 0 for a top-level node.
    int Level() const;
    TTreeNode* getFirstChild() const { return Item(0); }
    TTreeNode* getNextSibling() const;
    TTreeNode* getPrevSibling() const;
    // The next node in tree order (children first), or null after the last.
    TTreeNode* GetNext() const;

    // A node without children is never expanded.
    bool Expanded() const { return expanded_ && HasChildren(); }
    void Expand(bool recurse);
    // A selection hidden inside the closed branch moves up to this node.
    void Collapse(bool recurse);
    bool Selected() const;
    void SetSelected(bool selected);
    bool Focused() const;
    void SetFocused(bool focused);
    // Expands every ancestor and scrolls the node's row into view.
    void MakeVisible();
    // Every ancestor is expanded.
    bool IsVisible() const;

private:
    friend class TTreeNodes;
    TTreeNode(TTreeView* tree, TTreeNode* parent, const AnsiString& text)
        : tree_(tree), parent_(parent), text_(text) {}
    const std::vector<std::unique_ptr<TTreeNode>>& Siblings() const;

    TTreeView* tree_;
    TTreeNode* parent_;
    AnsiString text_;
    bool expanded_ = false;
    std::vector<std::unique_ptr<TTreeNode>> children_;
};

// The nodes of a tree view; it owns them.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* tree) : tree_(tree) {}
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // A new last sibling of sibling (a top-level node when sibling is null).
    TTreeNode* Add(TTreeNode* sibling, const AnsiString& text);
    // A new last child of parent (a top-level node when parent is null).
    TTreeNode* AddChild(TTreeNode* parent, const AnsiString& text);
    void Clear();
    // Every node, at any level.
    int Count() const;
    TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    // Node index in tree order; null out of range.
    TTreeNode* Item(int index) const;

private:
    friend class TTreeNode;
    TTreeView* tree_;
    std::vector<std::unique_ptr<TTreeNode>> roots_;
};

class TTreeView : public TCustomControl {
public:
    static constexpr int kIndent = 19;
    static constexpr int kRowHeight = 16;

    explicit TTreeView(TComponent* AOwner);
    AnsiString ClassName() const override { return "TTreeView"; }

    TTreeNodes* Items() { return &items_; }
    TTreeNode* Selected() const { return selected_; }
    // Null clears the selection.
    void SetSelected(TTreeNode* node);
    TTreeNode* FocusedNode() const { return focused_; }
    void SetFocusedNode(TTreeNode* node);
    // The first row shown.
    TTreeNode* TopItem() const;
    void SetTopItem(TTreeNode* node);
    void FullExpand();
    void FullCollapse();

    // The rows shown when scrolled to the top: each node whose ancestors are expanded.
    std::vector<TTreeNode*> VisibleNodes() const;
    // The node on the row at a client point, or null.
    TTreeNode* GetNodeAt(int x, int y) const;
    // The client rectangle of a node's row (it may lie outside the client area); empty for a
    // hidden node.
    TRect NodeRect(const TTreeNode* node) const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    int RowOf(const TTreeNode* node) const;
    int VisibleRows() const;
    // Keeps the top row within the rows after a change of the tree.
    void TreeChanged();
    void Forget(const TTreeNode* node);

    TTreeNodes items_{this};
    TTreeNode* selected_ = nullptr;
    TTreeNode* focused_ = nullptr;
    int topRow_ = 0;
};
