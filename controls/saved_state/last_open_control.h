#pragma once
// LastOpenControl: the names (usually file paths) a user has opened, each with its number of
// uses, so that a menu can offer the most used ones first. Its text form in a packed object
// file is the names, most used first, each followed by "*".
//
// Threads: the UI thread only.
#include "foundation/obj_list.h"
#include "foundation/vobject.h"
#include "platform/vcl/core/ansi_string.h"

class FPACK;

class LastOpenControl {
public:
    class OneLink : public vObject {
    public:
        explicit OneLink(const AnsiString& name) : Name(name) {}
        AnsiString Name;
        int Count = 1;
    };

    virtual ~LastOpenControl() = default;
    // Forgets every name.
    virtual void Clear() { Links.DeleteAll(); }

    // Most used first; names used equally often keep their order.
    void Sort();
    // A name already listed (letter case ignored) counts one more use, or goes with remove;
    // a new one goes to the head with one use unless remove. True when it was listed; an
    // empty name does nothing.
    bool Add(const AnsiString& name, bool remove);

    // Stores the first MaxCount names after sorting under key and gives that object the
    // attribute byte.
    void SaveTo(FPACK& file, const AnsiString& key, int attribute);
    // Replaces the list by the names stored under key, added from the last to the first.
    void LoadFrom(FPACK& file, const AnsiString& key);

    int MaxCount = 10;
    FOBJLIST<OneLink> Links;
};

// The sorting order of the list: a link belongs after one used more often.
inline bool ListItemAfter(const LastOpenControl::OneLink& a, const LastOpenControl::OneLink& b) {
    return a.Count < b.Count;
}
