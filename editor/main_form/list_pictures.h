#pragma once
// The row-state pictures of the editor's lists, drawn here: 0 the focus mark of the
// current row, 1 the instrument shown, 2 the default profile.
class TComponent;
class TImageList;

TImageList* MakeListCheckers(TComponent* owner);
