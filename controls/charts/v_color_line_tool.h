#pragma once
// vColorLineTool: the editor's colour line with a label and a caption. Chart editors treat
// it as the colour line tool it derives from.
//
// Threads: the UI thread only.
#include "platform/chart/chart_tools.h"

class vColorLineTool : public TColorLineTool {
public:
    using TColorLineTool::TColorLineTool;
    AnsiString ClassName() const override { return "vColorLineTool"; }
    AnsiString GetEditorClass() const override { return TColorLineTool::GetEditorClass(); }
    static AnsiString Description() { return TColorLineTool::Description(); }
    AnsiString label;    // at the bottom of the line
    AnsiString caption;  // at the top of the line
};
