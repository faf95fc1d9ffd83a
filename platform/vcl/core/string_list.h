#pragma once
// TStrings, the VCL's list of strings with an object per string, and TStringList, the list that
// holds them (optionally kept sorted).
//
// Threads: a list belongs to one thread at a time.
#include <vector>

#include "classes.h"

class TStrings : public TPersistent {
public:
    AnsiString ClassName() const override { return "TStrings"; }

    virtual int Count() const = 0;
    virtual AnsiString Strings(int index) const = 0;
    virtual void SetStrings(int index, const AnsiString& s) = 0;
    virtual TObject* Objects(int index) const = 0;
    virtual void SetObjects(int index, TObject* object) = 0;
    // Adds at the end (a sorted list: at its place) and returns the index.
    virtual int AddObject(const AnsiString& s, TObject* object) = 0;
    int Add(const AnsiString& s) { return AddObject(s, nullptr); }
    virtual void Insert(int index, const AnsiString& s) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    // The first string equal to s without regard to case (Windows-1251), or -1.
    virtual int IndexOf(const AnsiString& s) const;
    // The strings, each ended by "\r\n"; setting splits at "\r\n", "\n" or "\r".
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    void Assign(const TPersistent* source) override;
    // Changes between BeginUpdate and EndUpdate announce themselves once, at the end.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    int updating_ = 0;
    bool changedWhileUpdating_ = false;
};

class TStringList : public TStrings {
public:
    AnsiString ClassName() const override { return "TStringList"; }

    int Count() const override { return static_cast<int>(items_.size()); }
    AnsiString Strings(int index) const override;
    void SetStrings(int index, const AnsiString& s) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;
    int AddObject(const AnsiString& s, TObject* object) override;
    // Not allowed on a sorted list.
    void Insert(int index, const AnsiString& s) override;
    void Delete(int index) override;
    void Clear() override;

    // Keeps the strings in order without regard to case; setting it sorts them.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

private:
    struct Item {
        AnsiString text;
        TObject* object;
    };
    void Check(int index) const;
    std::vector<Item> items_;
    bool sorted_ = false;
};
