#pragma once
// vVariableValueSourcer: the informed object of an engine or a book. The engine fills the
// fields an event needs, then calls SendCommandArg (event, sender); for an event that
// announces an action a false answer is a veto. Named events go through SendCommand.
//
// A host that answers GetPacket or GetVarValue with files or names taken from stored data
// resolves them only inside its own folders: the texts come from files and are untrusted.
#include "foundation/fobject.h"
#include "storage/memory/tmem.h"

#include <cstdint>

class FPACK;

// The numbered events of SendCommandArg.
enum vEngineEvent : int {
    kEventCellClick = 0,
    kEventCellDblClick = 1,
    kEventMouseUp = 2,
    kEventMouseDown = 3,
    kEventMouseMove = 4,
    kEventKeyUp = 5,
    kEventEditorKey = 6,
    kEventColSizingStarts = 7,
    kEventRowSizingStarts = 8,
    kEventSizingEnded = 9,
    kEventRowMovingStarts = 10,
    kEventColMovingStarts = 11,
    kEventMovingEnded = 12,
    kEventRowsSorted = 13,
    kEventChanged = 14,
    kEventStoreCellText = 15,
    kEventPasteStarts = 16,
    kEventSheetDeleted = 17,
    kEventSheetCreated = 18,
    kEventActiveSheetChanged = 19,
    kEventActiveSheetChanging = 20,
    kEventEditStarts = 21,
    kEventMouseWheel = 22,
    kEventHostWindow = 23,
    kEventHostControl = 24,
};

class vVariableValueSourcer : public FOBJECT {
public:
    vVariableValueSourcer() = default;
    ~vVariableValueSourcer() override = default;
    vVariableValueSourcer(const vVariableValueSourcer&) = delete;
    vVariableValueSourcer& operator=(const vVariableValueSourcer&) = delete;

    virtual AnsiString GetVarValue(const AnsiString& name, bool* found, bool option);
    virtual bool SendCommand(const AnsiString& command, const AnsiString& source, const AnsiString& item,
                             TMEM* data);
    virtual bool SendCommandArg(int event, void* sender);
    virtual bool GetAnswer(AnsiString& answer);
    // The packed file the source holds under that name, or null; not owned by the caller.
    virtual FPACK* GetPacket(const AnsiString& packetName);

    // The variable's text as a number; 0 when found is given and comes back false.
    long double GetVarAsFloat(const AnsiString& varName, bool* found);
    // The same request read with atoN and cut toward zero.
    int GetVarAsInt(const AnsiString& varName, bool* found);

    AnsiString text;
    AnsiString auxText;
    // Pointer-wide: events 23 and 24 carry a window handle or a control in it.
    intptr_t argX = 0;
    int32_t argY = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // The wheel's delta with event 22.
    int32_t wheelDelta = 0;
    TMEM packet;
};
