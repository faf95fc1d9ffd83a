#pragma once
// Tree-view nodes addressed by path texts: the node texts from the top level down, joined
// by "\".
//
// Threads: the UI thread only.
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/controls/tree_view.h"

// The path of node, quote characters dropped and empty pieces left out; empty for null.
// A node deeper than 512 levels throws "SStrings capacity error".
AnsiString GetBreakedTreeViewPath(TTreeNode* node);

// Walks path from startNode (the tree's first node when startNode is null) and answers the
// node reached, selecting nothing. Pieces, a "\" between quotes not splitting:
//   "#root" (first piece only)  start again at the tree's first top-level node
//   ".."                        the parent
//   empty                       the first child, or stay when there is none
//   "#dn" / "#up"               the next / previous sibling
//   any other text              the first sibling from here on with that text; then, when
//                               pieces are left, its first child
// Null once a move runs out of nodes or no sibling matches. Texts compare byte for byte when
// caseSensitive, else as Windows-1251 text without regard to case, over equal lengths only.
TTreeNode* TrySelectTreePath(const qx& path, TTreeView* treeView, TTreeNode* startNode, bool caseSensitive);

// Expands the nodes named by path from the top level (texts compared exactly), after
// collapsing the whole tree when collapseFirst, and answers the node of the last piece or
// null. Nodes below the top level are also selected, focused and scrolled into view. A
// top-level node that matches moves on to the next piece even when nothing below it
// matches, so later top-level nodes are compared with that next piece.
TTreeNode* TryOpenTreePath(const qx& path, TTreeView* treeView, bool collapseFirst);

// One level of TryOpenTreePath: the child of parent with the text of pieces[index] is
// expanded, selected, focused and scrolled into view, index moves on, and the search goes on
// below it until the last piece. Null when no child matches.
TTreeNode* ExpandOneTree(FOBJLIST<qx>& pieces, int& index, TTreeNode* parent);
