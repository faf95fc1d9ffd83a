/*
 * Keeps a tree of owned nodes and shows it as a list of rows of equal height. The rows are not
 * stored: VisibleNodes walks the tree afresh for painting, hit tests and row lookups. The scroll
 * position topRow_ is an index into that list, so adding, clearing, expanding and collapsing all
 * end in TreeChanged, which clamps it and repaints. Selection and focus are plain pointers held by
 * the view, which the nodes read and change through tree_.
 */
#include "tree_view.h"

#include <algorithm>

#include "control_parts.h"

namespace {
constexpr int kTreeViewEdge = 2;     // the sunken edge
constexpr int kExpanderBoxSize = 9;  // the box that opens and closes a node

// Children close before their parent, so a selection at level 2 moves to its level 1 parent and
// then to the level 0 node.
void CollapseAll(TTreeNode* node) {
    for (int i = 0; i < node->Count(); ++i) CollapseAll(node->Item(i));
    node->Collapse(false);
}

void ExpandAll(TTreeNode* node) {
    node->Expand(false);
    for (int i = 0; i < node->Count(); ++i) ExpandAll(node->Item(i));
}
}  // namespace

void TTreeNode::SetText(const AnsiString& text) {
    text_ = text;
    tree_->Invalidate();
}

TTreeNode* TTreeNode::Item(int index) const {
    return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

const std::vector<std::unique_ptr<TTreeNode>>& TTreeNode::Siblings() const {
    // A top-level node has no parent; its siblings are the root list of the view.
    return parent_ ? parent_->children_ : tree_->items_.roots_;
}

int TTreeNode::Index() const {
    const auto& siblings = Siblings();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return -1;
}

int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

TTreeNode* TTreeNode::getNextSibling() const {
    const auto& siblings = Siblings();
    const size_t next = static_cast<size_t>(Index()) + 1;
    return next < siblings.size() ? siblings[next].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
    const int index = Index();
    return index > 0 ? Siblings()[static_cast<size_t>(index) - 1].get() : nullptr;
}

// Walks the whole tree, closed branches included: down to the first child, else up until a node
// has a next sibling. If A holds A1 and A2 and is followed by B, A2 has no next sibling, so the
// climb reaches A and returns B.
TTreeNode* TTreeNode::GetNext() const {
    if (HasChildren()) return getFirstChild();
    for (const TTreeNode* node = this; node; node = node->parent_)
        if (TTreeNode* next = node->getNextSibling()) return next;
    return nullptr;
}

void TTreeNode::Expand(bool recurse) {
    // The flag is not set on a node without children, so children added later stay hidden until it
    // is expanded again.
    if (HasChildren()) expanded_ = true;
    if (recurse)
        for (auto& child : children_) child->Expand(true);
    tree_->TreeChanged();
}

void TTreeNode::Collapse(bool recurse) {
    expanded_ = false;
    if (recurse)
        for (auto& child : children_) child->Collapse(true);
    // Meeting this node on the way up from the selection's parent means that the selection lies
    // inside the closed branch. Starting at the parent leaves a selection of this node itself
    // alone.
    for (TTreeNode* p = tree_->selected_ ? tree_->selected_->parent_ : nullptr; p; p = p->parent_)
        if (p == this) {
            tree_->SetSelected(this);
            break;
        }
    tree_->TreeChanged();
}

bool TTreeNode::Selected() const { return tree_->selected_ == this; }

void TTreeNode::SetSelected(bool selected) {
    // Clearing acts only if this node holds the selection, so SetSelected(false) on another node
    // does not disturb it.
    if (selected) tree_->SetSelected(this);
    else if (Selected()) tree_->SetSelected(nullptr);
}

bool TTreeNode::Focused() const { return tree_->focused_ == this; }

void TTreeNode::SetFocused(bool focused) {
    if (focused) tree_->SetFocusedNode(this);
    else if (Focused()) tree_->SetFocusedNode(nullptr);
}

bool TTreeNode::IsVisible() const {
    for (const TTreeNode* p = parent_; p; p = p->parent_)
        if (!p->Expanded()) return false;
    return true;
}

void TTreeNode::MakeVisible() {
    for (TTreeNode* p = parent_; p; p = p->parent_)
        if (!p->Expanded()) p->Expand(false);
    // Looked up only after the ancestors are open, because RowOf gives -1 for a hidden node.
    const int row = tree_->RowOf(this);
    // Scrolls no further than needed: a row above the view becomes the first, one below it the
    // last. With 5 visible rows, row 9 gives a top row of 9 - 5 + 1 = 5.
    if (row < tree_->topRow_) tree_->topRow_ = row;
    else if (row >= tree_->topRow_ + tree_->VisibleRows()) tree_->topRow_ = row - tree_->VisibleRows() + 1;
    tree_->Invalidate();
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const AnsiString& text) {
    return AddChild(sibling ? sibling->parent_ : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const AnsiString& text) {
    auto& list = parent ? parent->children_ : roots_;
    // The node's constructor is private and open to this friend class, so std::make_unique could
    // not call it.
    list.push_back(std::unique_ptr<TTreeNode>(new TTreeNode(tree_, parent, text)));
    tree_->TreeChanged();
    return list.back().get();
}

void TTreeNodes::Clear() {
    // The view's pointers are reset before the nodes they may point to are destroyed.
    tree_->selected_ = nullptr;
    tree_->focused_ = nullptr;
    roots_.clear();
    tree_->TreeChanged();
}

int TTreeNodes::Count() const {
    int count = 0;
    for (const TTreeNode* node = GetFirstNode(); node; node = node->GetNext()) ++count;
    return count;
}

// Steps through GetNext from the first node, so the cost grows with index; a loop over the nodes
// is cheaper with GetNext itself.
TTreeNode* TTreeNodes::Item(int index) const {
    if (index < 0) return nullptr;
    TTreeNode* node = GetFirstNode();
    while (node && index-- > 0) node = node->GetNext();
    return node;
}

TTreeView::TTreeView(TComponent* AOwner) : TCustomControl(AOwner) {
    TabStop = true;
    ControlStyle |= csOpaque;
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

void TTreeView::SetSelected(TTreeNode* node) {
    selected_ = node;
    // Clearing the selection leaves the focus mark where it was.
    if (node) focused_ = node;
    Invalidate();
}

void TTreeView::SetFocusedNode(TTreeNode* node) {
    focused_ = node;
    Invalidate();
}

TTreeNode* TTreeView::TopItem() const {
    const auto rows = VisibleNodes();
    return static_cast<size_t>(topRow_) < rows.size() ? rows[static_cast<size_t>(topRow_)] : nullptr;
}

void TTreeView::SetTopItem(TTreeNode* node) {
    const int row = RowOf(node);
    if (row < 0) return;
    topRow_ = row;
    // The clamp may pull the row back: with 10 rows and 5 visible, asking for row 8 ends at row 5.
    TreeChanged();
}

void TTreeView::FullExpand() {
    for (TTreeNode* node = items_.GetFirstNode(); node; node = node->getNextSibling()) ExpandAll(node);
}

void TTreeView::FullCollapse() {
    for (TTreeNode* node = items_.GetFirstNode(); node; node = node->getNextSibling()) CollapseAll(node);
}

// Visits parents before children and enters expanded nodes only. After the last of a sibling list
// it climbs to the nearest ancestor with a next sibling; running out of parents ends the walk.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
    std::vector<TTreeNode*> rows;
    TTreeNode* node = items_.GetFirstNode();
    while (node) {
        rows.push_back(node);
        // Expanded() is false for a node without children, so the first child exists here.
        if (node->Expanded()) {
            node = node->getFirstChild();
            continue;
        }
        while (node && !node->getNextSibling()) node = node->Parent();
        if (node) node = node->getNextSibling();
    }
    return rows;
}

int TTreeView::RowOf(const TTreeNode* node) const {
    const auto rows = VisibleNodes();
    const auto at = std::find(rows.begin(), rows.end(), node);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

// Counts whole rows only: the initial height of 97 gives (97 - 4) / 16 = 5. Without the minimum of
// 1, TreeChanged would let topRow_ go one past the last row of a very low control.
int TTreeView::VisibleRows() const { return std::max((Height() - 2 * kTreeViewEdge) / kRowHeight, 1); }

TRect TTreeView::NodeRect(const TTreeNode* node) const {
    const int row = RowOf(node);
    if (row < 0) return {0, 0, 0, 0};
    // Rows scrolled off the top get negative positions: with topRow_ 3, row 1 starts at 2 + (1 -
    // 3) * 16 = -30.
    const int top = kTreeViewEdge + (row - topRow_) * kRowHeight;
    return {kTreeViewEdge, top, Width() - kTreeViewEdge, top + kRowHeight};
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    // Besides excluding the edge, this keeps y - kTreeViewEdge from being negative, which the
    // division below would round towards row 0.
    if (x < kTreeViewEdge || x >= Width() - kTreeViewEdge || y < kTreeViewEdge || y >= Height() - kTreeViewEdge) return nullptr;
    const auto rows = VisibleNodes();
    // With topRow_ 3, y = 40 gives 3 + 38 / 16 = row 5.
    const size_t row = static_cast<size_t>(topRow_ + (y - kTreeViewEdge) / kRowHeight);
    return row < rows.size() ? rows[row] : nullptr;
}

void TTreeView::TreeChanged() {
    const int rows = static_cast<int>(VisibleNodes().size());
    // The inner max keeps the upper bound at 0 when all rows fit, as std::clamp needs bounds in
    // order. With 12 rows and 5 visible, topRow_ stays within 0 to 7.
    topRow_ = std::clamp(topRow_, 0, std::max(rows - VisibleRows(), 0));
    Invalidate();
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        if (CanFocus()) SetFocus();
        if (TTreeNode* node = GetNodeAt(x, y)) {
            const int boxLeft = kTreeViewEdge + node->Level() * kIndent;
            // The whole indent column toggles the node, not just the drawn box: at level 1 that is
            // x from 21 to 39. A press elsewhere on the row selects.
            if (node->HasChildren() && x >= boxLeft && x < boxLeft + kIndent) {
                if (node->Expanded()) node->Collapse(false);
                else node->Expand(false);
            } else {
                SetSelected(node);
            }
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TTreeView::Paint() {
    TCanvas& c = *Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(ClientRect());
    const auto rows = VisibleNodes();
    for (size_t row = static_cast<size_t>(topRow_); row < rows.size(); ++row) {
        const TTreeNode* node = rows[row];
        const TRect rect = NodeRect(node);
        // Stops at the first row that starts below the control, so a partly fitting last row is
        // drawn although VisibleRows does not count it.
        if (rect.Top >= Height()) break;
        const int left = rect.Left + node->Level() * kIndent;
        if (node->HasChildren()) {
            const int bx = left + (kIndent - kExpanderBoxSize) / 2;
            const int by = rect.Top + (kRowHeight - kExpanderBoxSize) / 2;
            const int mid = kExpanderBoxSize / 2;
            c.Pen.Color = clGray;
            c.Brush.Color = Color();
            c.Rectangle(bx, by, bx + kExpanderBoxSize, by + kExpanderBoxSize);
            c.Pen.Color = clWindowText;
            c.MoveTo(bx + 2, by + mid);
            c.LineTo(bx + kExpanderBoxSize - 2, by + mid);
            // The horizontal bar alone marks an open node; a closed one gets the vertical bar too,
            // making a plus.
            if (!node->Expanded()) {
                c.MoveTo(bx + mid, by + 2);
                c.LineTo(bx + mid, by + kExpanderBoxSize - 2);
            }
        }
        const int textLeft = left + kIndent;
        const bool selected = node->Selected();
        // Set anew for each row, because a selected row changes the font's colour.
        c.Font = *Font();
        c.Brush.Color = selected ? clHighlight : Color();
        if (selected) c.Font.Color = clHighlightText;
        const TRect textRect{textLeft, rect.Top, textLeft + c.TextWidth(node->Text()) + 4, rect.Bottom};
        c.FillRect(textRect);
        c.TextOut(textLeft + 2, rect.Top + 1, node->Text());
        // The first test asks about the node, the second about the control, so the mark shows only
        // while the tree has the focus.
        if (node->Focused() && Focused()) c.DrawFocusRect(textRect);
    }
    TRect client = ClientRect();
    // Drawn last, over row contents that run into the border.
    DrawSunkenEdge(c, client);
}
