/*
 * Converts between tree nodes and "\"-separated paths. One function climbs from a node to build
 * its path, and two walk down by a path: TrySelectTreePath moves a cursor and changes nothing in
 * the tree, while TryOpenTreePath expands nodes as it goes and leaves the levels below the top to
 * ExpandOneTree. No state outlives a call.
 */
#include "tree_paths.h"

#include "platform/text/collation.h"
#include "storage/texts/sstrings.h"
#include "storage/texts/vformat.h"

namespace {

constexpr int32_t kMaxPathPieces = 512;

bool SameText(const AnsiString& a, const qx& b, bool caseSensitive) {
    const std::string_view piece(b.c_str() ? b.c_str() : "", static_cast<size_t>(b.GetLength()));
    const std::string_view text(a.str());
    // Unequal lengths are refused before collation is asked, so texts of different length never
    // count as equal.
    if (text.size() != piece.size()) return false;
    return caseSensitive ? text == piece : cp1251::Collate(text, piece, true) == 0;
}

bool IsExactly(const AnsiString& a, const qx& b) { return SameText(a, b, true); }

bool IsPiece(const qx& piece, const char* word) { return std::string_view(piece.c_str() ? piece.c_str() : "") == word; }

// Children are collapsed before their parent, so reopening the parent later shows them closed.
void CollapseBranch(TTreeNode* node) {
    for (int i = 0; i < node->Count(); ++i) CollapseBranch(node->Item(i));
    node->Collapse(false);
}

}  // namespace

AnsiString GetBreakedTreeViewPath(TTreeNode* node) {
    if (!node) return {};
    AnsiString upward;
    // The climb yields the names in reverse: for node c under b under a, upward is "c\b\a\".
    for (TTreeNode* n = node; n; n = n->Parent()) upward += n->Text() + "\\";
    SStrings pieces(kMaxPathPieces);
    BreakList(upward, &pieces, '\\', false, true);
    AnsiString path;
    // Reading the pieces backwards restores the order, giving "a\b\c\" before the last delimiter
    // is cut.
    for (int32_t i = pieces.used - 1; i >= 0; --i) path += pieces[i] + "\\";
    return DeleteLastPathDelimiters(path);
}

TTreeNode* TrySelectTreePath(const qx& path, TTreeView* treeView, TTreeNode* startNode, bool caseSensitive) {
    FOBJLIST<qx> pieces;
    qx(path).Split(pieces, '\\', true);
    const int32_t count = pieces.GetCount();
    // With no pieces there is nothing to walk, and startNode comes back as it is, even when null.
    if (count == 0) return startNode;
    TTreeNode* node = startNode;
    int32_t i = 0;
    if (IsPiece(*pieces[0], "#root")) {
        node = treeView ? treeView->Items()->GetFirstNode() : nullptr;
        i = 1;
    } else if (!node && treeView) {
        node = treeView->Items()->GetFirstNode();
    }
    // Each turn either uses up a piece or moves to the next sibling, so the loop ends when the
    // pieces or the nodes run out.
    while (node && i < count) {
        const qx& piece = *pieces[i];
        if (IsPiece(piece, "..")) {
            // Going up from a top-level node gives null, which ends the walk with a null result.
            node = node->Parent();
        } else if (piece.GetLength() == 0) {
            if (node->HasChildren()) node = node->getFirstChild();
        } else if (IsPiece(piece, "#dn")) {
            node = node->getNextSibling();
        } else if (IsPiece(piece, "#up")) {
            node = node->getPrevSibling();
        } else if (SameText(node->Text(), piece, caseSensitive)) {
            // The step down is taken only while pieces remain, so for "a\b" the walk ends on b
            // itself and not on its first child.
            if (node->HasChildren() && i + 1 < count) node = node->getFirstChild();
        } else {
            node = node->getNextSibling();
            continue;  // the same piece against the next sibling
        }
        ++i;
    }
    return node;
}

// Commits to the first child whose text matches: if the search below it fails, later siblings of
// the same name are not tried. The caller must pass an index below the piece count.
TTreeNode* ExpandOneTree(FOBJLIST<qx>& pieces, int& index, TTreeNode* parent) {
    for (int i = 0; i < parent->Count(); ++i) {
        TTreeNode* child = parent->Item(i);
        if (!IsExactly(child->Text(), *pieces[index])) continue;
        child->Expand(false);
        child->SetSelected(true);
        child->SetFocused(true);
        child->MakeVisible();
        // index is the caller's variable, so the caller sees how far the search got.
        ++index;
        return index >= pieces.GetCount() ? child : ExpandOneTree(pieces, index, child);
    }
    return nullptr;
}

TTreeNode* TryOpenTreePath(const qx& path, TTreeView* treeView, bool collapseFirst) {
    if (path.GetLength() == 0 || !treeView) return nullptr;
    FOBJLIST<qx> pieces;
    qx(path).Split(pieces, '\\', false);
    if (pieces.GetCount() == 0) return nullptr;
    if (collapseFirst)
        for (TTreeNode* top = treeView->Items()->GetFirstNode(); top; top = top->getNextSibling()) CollapseBranch(top);
    int index = 0;
    for (TTreeNode* top = treeView->Items()->GetFirstNode(); top; top = top->getNextSibling()) {
        if (!IsExactly(top->Text(), *pieces[index])) continue;
        top->Expand(false);
        if (++index >= pieces.GetCount()) return top;
        // A null result leaves index below the piece count, since using up the last piece returns
        // a node; pieces[index] therefore stays valid for the next round.
        if (TTreeNode* found = ExpandOneTree(pieces, index, top)) return found;
    }
    return nullptr;
}
