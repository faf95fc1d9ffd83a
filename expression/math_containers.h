#pragma once
// Fixed-slot owning tables of named objects, and the process-wide libraries every parser
// shares. Lookups take the lowest slot whose hash and name both match. The globals serve
// one thread at a time.
#include "math_objects.h"

#include <vector>

class MATHENGINE;

class MathObjectContainer {
public:
    explicit MathObjectContainer(int32_t slotCount);
    ~MathObjectContainer();
    MathObjectContainer(const MathObjectContainer&) = delete;
    MathObjectContainer& operator=(const MathObjectContainer&) = delete;

    int FindFreeSlot() const;
    // The slot index, or -1 when full (the caller keeps the object then).
    int Add(SMathObject* object);
    int Find(const char* name) const;
    SMathObject* FindByName(const char* name) const;
    SMathObject* Get(int i) const;
    // Destroys the named object; its index, or -1 when absent.
    int Remove(const char* name);
    void Clear();

    int32_t capacity;
    int32_t highest = 0;

private:
    std::vector<SMathObject*> slots;
};

class UserFuncContainer {
public:
    static constexpr int kSlots = 200;

    UserFuncContainer();
    ~UserFuncContainer();
    UserFuncContainer(const UserFuncContainer&) = delete;
    UserFuncContainer& operator=(const UserFuncContainer&) = delete;

    // Replaces a function of the same name; the index, or -1 when full (the caller keeps
    // the function then).
    int AddFunction(SMathFunction* function);
    // Throws the text "This function absent" when there is no such function.
    int RemoveFunction(const char* name);
    SMathFunction* FindByName(const char* name) const;
    // Adds a script function from its header "name(p1,p2,...)"; the index, or -1.
    int CreateNewTextFunc(const AnsiString& header, const AnsiString& body, MATHENGINE* engine);

    MathObjectContainer* container;
};

extern UserFuncContainer GlobalFunctionLibrary;
extern UserFuncContainer GlobalTextFunctionLibrary;
extern MathObjectContainer globalVarsLibrary;
// The last parse error of any parser; written under a lock (see RaiseParseError).
extern AnsiString GlobalParseCurrentError;
