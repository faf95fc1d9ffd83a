#pragma once
// Function definitions: DFuncType describes a function by its input and output arguments
// (DParameter each), a description, a grow speed and a generic flag. Types are defined in
// structured text next to the parameter blocks they name,
//
//   PARAMETER{type='DOUBLE';size=8;} U; PARAMETER{type='DOUBLE';size=8;} X;
//   FUNCTION{info='X of time';inputArgs='U';outputArgs='X';growSpeed='1024';} f;
//   FUNCLIB{items='f';} lib1;
//
// written back as such a text, and kept in a packed object file under a pocket of their
// own ("f.functype", object "DefBody"). DFuncLib gathers the types a library block names;
// DFuncValues binds a value buffer to a type.
#include "foundation/fobject.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"
#include "platform/vcl/core/ansi_string.h"
#include "dparameter.h"

class FPACK;
class StructTXTReader;
class TMEM;

class DFuncType : public FOBJECT {
public:
    static constexpr int kDefaultGrowSpeed = 1000;

    ~DFuncType() override = default;

    // Rebuilds the type from the child of lib called name and the argument blocks it
    // names (siblings of it in lib). False when there is no such child (the name stays)
    // or an argument block is missing (the arguments found so far stay).
    bool Define(StructTXTReader& lib, const AnsiString& typeName);
    // Takes ownership; an earlier argument of the same name is replaced and p goes last.
    void AddInputArg(DParameter* p);
    void AddOutputArg(DParameter* p);
    int SetGrowSpeed(int speed) { return growSpeed = speed; }
    int GetGrowSpeed() const { return growSpeed; }

    // The PARAMETER blocks of the inputs, then the outputs, joined by ";".
    AnsiString GetArgBodyAsText() const;
    // The FUNCTION block (isGeneric is not written).
    AnsiString GetFuncBodyAsText() const;
    // A complete definition text: arguments and function, each ended by ";".
    AnsiString GetFullBodyAsText() const;
    // name + ".functype", the name of the type's pocket.
    AnsiString GetFullName() const { return name + ".functype"; }

    // Stores the full text as "DefBody" in the type's pocket, made when missing; false
    // when the pocket cannot be made or the text cannot be written.
    bool SaveToPacket(FPACK& pack);
    // With a fileName, the type's name becomes fileName without its extension first.
    bool LoadFromPacket(FPACK& pack, const AnsiString& fileName);

    int state = 0;
    int growSpeed = kDefaultGrowSpeed;
    AnsiString info;
    bool isGeneric = false;
    FOBJLIST<DParameter> inputArgs;
    FOBJLIST<DParameter> outputArgs;
    AnsiString inputNames;
    AnsiString outputNames;
};

class DFuncValues : public FOBJECT {
public:
    DFuncValues(const AnsiString& valuesName, DFuncType* valuesType);
    ~DFuncValues() override { ClearValues(); }

    DFuncType* SetType(DFuncType* t) { return type = t; }
    // Deletes the buffer and zeroes the two counters.
    void ClearValues();

    DFuncType* type = nullptr;  // not owned
    TMEM* values = nullptr;     // owned
    // Kept at 0 by the library itself.
    int count = 0;
    int size = 0;
};

class DFuncLib : public FOBJECT {
public:
    ~DFuncLib() override = default;

    // The types named by lib's child called libName (its "items", cut at ","), or with
    // "*" every FUNCTION block of lib (the library is then "GLOBALFUNCLIB"). Names without
    // a block, and types that cannot be defined, are appended to errors (when given),
    // separated by ",". Always true; a library block that does not exist gives an empty
    // library.
    bool Define(StructTXTReader& lib, const AnsiString& libName, AnsiString* errors);
    void ClearContent();

    FOBJLIST<DFuncType> types;
    AnsiString info;
};

// For every PARAMETER child of reader whose name N matches mask (IsMaskEqual), a function
// NBYU from the parameter U to N, a library "timeFuncLib" of them and a block
// "expautoTime_Lib" pairing each with "Series_NBYU"; all appended to reader. True.
bool AutoCreateTimeGroupFuncs(StructTXTReader& reader, const qx& mask);
