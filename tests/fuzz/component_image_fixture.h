/*
 * Builds a chain of nested objects whose state can be read and changed as text through property
 * tables. PublishProperties hands out getter and setter pairs that convert between text and the
 * color, visible and text fields, while PublishObjects leads to the next object in the chain. A
 * walker that follows both reaches the whole chain from its head, which owns the rest.
 */
#pragma once
// The object the component-image fuzz target reads into: properties of each kind the image
// carries and a chain of published parts deeper than the reader allows.
#include <vector>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/core/type_info.h"

class TFuzzLook : public TPersistent {
public:
    // Each object builds the next with a depth one lower, so TFuzzLook(2) makes three objects and
    // the last has a null inner_.
    explicit TFuzzLook(int depth) : inner_(depth > 0 ? new TFuzzLook(depth - 1) : nullptr) {}
    ~TFuzzLook() override { delete inner_; }
    // A copy would share inner_, and both destructors would delete it.
    TFuzzLook(const TFuzzLook&) = delete;
    TFuzzLook& operator=(const TFuzzLook&) = delete;

    AnsiString ClassName() const override { return "TFuzzLook"; }
    void PublishProperties(std::vector<PPropInfo>& list) const override {
        // The table is static because the list receives pointers to its entries, which must
        // outlive this call.
        static const TPropInfo table[] = {
            {"Color", tkInteger, [](const TObject* o) { return IntText(static_cast<const TFuzzLook*>(o)->color); },
             [](TObject* o, const AnsiString& v) { static_cast<TFuzzLook*>(o)->color = TextInt(v); }},
            {"Visible", tkEnumeration,
             [](const TObject* o) { return BoolText(static_cast<const TFuzzLook*>(o)->visible); },
             [](TObject* o, const AnsiString& v) { static_cast<TFuzzLook*>(o)->visible = TextBool(v); }},
            {"Text", tkLString, [](const TObject* o) { return static_cast<const TFuzzLook*>(o)->text; },
             [](TObject* o, const AnsiString& v) { static_cast<TFuzzLook*>(o)->text = v; }},
            {"Kind", tkLString, [](const TObject*) { return AnsiString("look"); }, nullptr},
        };
        for (const TPropInfo& info : table) list.push_back(&info);
    }
    void PublishObjects(std::vector<TPublishedObject>& list) const override {
        if (inner_) list.push_back({"Inner", inner_});
    }

    int color = 0;
    bool visible = true;
    AnsiString text;

private:
    TFuzzLook* inner_;
};
