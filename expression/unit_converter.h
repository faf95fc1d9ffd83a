#pragma once
// vUnitConverter: factors between unit expressions such as "km/h" and "m/s".
//
// A definition text names groups of units and decimal prefixes. Each unit carries a name,
// a Russian name and its form over fundamental units ("1000*m"). A unit expression is
// rewritten operand by operand over fundamental units, and the factor between two
// expressions is what a private statement engine makes of their quotient with every unit
// name set to 1. No dimensions are checked: any two valid expressions have a factor.
//
// Texts are Windows-1251 bytes; names compare exactly.
#include "foundation/named_object.h"
#include "foundation/obj_list.h"
#include "foundation/qx.h"

#include <cstdint>

class vUnitConverter {
public:
    class vUnit : public vNamedObject {
    public:
        ~vUnit() override = default;

        qx info;
        qx rus;
        // The unit over numbers and fundamental units; a fundamental unit's is its name.
        qx f;
    };

    class vGroup : public vNamedObject {
    public:
        ~vGroup() override = default;

        FOBJLIST<vUnit> units;
    };

    class vPreffix : public vNamedObject {
    public:
        ~vPreffix() override = default;

        // The power of ten the prefix stands for.
        int32_t e = 0;
        qx rus;
    };

    vUnitConverter() = default;
    vUnitConverter(const vUnitConverter&) = delete;
    vUnitConverter& operator=(const vUnitConverter&) = delete;

    // Adds the GROUP and PREFIX definitions of text; one named like an earlier one of its
    // kind replaces it and moves to the end.
    void ParseText(const qx& text);
    // The first unit whose Russian name or name is exactly name; its group goes to
    // lastGroup.
    vUnit* FindUnit(const qx& name);
    // One operand over fundamental units: a prefixed unit ("km"), a unit, or the operand
    // unchanged when it names neither (found is then null).
    qx ReplaceToFundamentals(const qx& operand, vUnit** found);
    // A whole unit expression over fundamental units.
    qx ConvertUnitSeqToFundamental(const qx& expression);
    // Appends the Russian name and the name of every unit, group by group.
    void CreateListOfUnits(FOBJLIST<qx>& list);
    // k such that x units of from are k*x units of to; 0 (with errorFlag set) when the
    // quotient cannot be evaluated.
    double GenerateCoeff(const qx& from, const qx& to);
    bool IsUnitExprValid(const qx& expression);

    bool errorFlag = false;
    FOBJLIST<vPreffix> prefixes;
    FOBJLIST<vGroup> groups;
    // Not owned; null once its group is replaced.
    vGroup* lastGroup = nullptr;
    qx lastStatement;
};

// A converter a host may set up; the library never sets or reads it.
extern vUnitConverter* globalUnitConverter;
