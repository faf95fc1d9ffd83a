#pragma once
// TVChartTool: the base of the library's chart tools. Derived tools report values (a count
// of variables with names, units and texts), recalculate, and switch to black and white; the
// base reports nothing and does nothing.
//
// Threads: the UI thread only.
#include "platform/vcl/core/classes.h"

class TVChartTool : public TComponent {
public:
    explicit TVChartTool(TComponent* owner) : TComponent(owner) {}
    AnsiString ClassName() const override { return "TVChartTool"; }
    virtual void CreateBWColors(bool blackAndWhite) { (void)blackAndWhite; }
    virtual int VarCount() { return 0; }
    virtual double GetVarValue(int index) {
        (void)index;
        return 0.0;
    }
    virtual AnsiString GetVarName(int index) {
        (void)index;
        return "";
    }
    virtual AnsiString GetVarUnit(int index) {
        (void)index;
        return "";
    }
    virtual AnsiString GetVarTxtValue(int index) {
        (void)index;
        return "";
    }
    virtual void Recalc() {}
};

// Links one object to a control; the link starts empty.
class TControlLinker : public TComponent {
public:
    explicit TControlLinker(TComponent* owner) : TComponent(owner) {}
    AnsiString ClassName() const override { return "TControlLinker"; }
    void* linked = nullptr;
};
