// The published properties and parts of the chart: what makes its look, as the component image
// of a chart holds it.
#include "chart.h"
#include "platform/vcl/core/type_info.h"

namespace {

// The largest values a stored description may ask for.
constexpr int kMaxPercent = 100;
// The ceiling for the stored MinimumPixels of a zoom; the value reaches TextIntIn as a template
// argument of IntInProp.
constexpr int kMaxZoomPixels = 10000;
constexpr int kMaxAnimatedSteps = 1000;
// EnumProp passes this list to EnumText and TextEnum and casts the resulting number straight to
// the enum, so the names have to stay in step with the enumerators of TGradientDirection.
constexpr std::initializer_list<const char*> kGradientDirections{"gdTopBottom", "gdBottomTop", "gdLeftRight",
                                                                 "gdRightLeft", "gdFromCenter", "gdRadial"};
constexpr std::initializer_list<const char*> kLegendAlignments{"laLeft", "laRight", "laTop", "laBottom"};
constexpr std::initializer_list<const char*> kZoomDirections{"tzdHorizontal", "tzdVertical", "tzdBoth"};

// Table entries for a field of class C.
template <typename C, bool C::*Field>
TPropInfo BoolProp(const char* name) {
    // Field is a template argument, so the lambdas capture nothing. The downcast is unchecked: an
    // entry may only be used with an object that really is a C, which holds because each class
    // adds its own entries in its own PublishProperties.
    return {name, tkEnumeration, [](const TObject* o) { return BoolText(static_cast<const C*>(o)->*Field); },
            [](TObject* o, const AnsiString& v) { static_cast<C*>(o)->*Field = TextBool(v); }};
}

template <typename C, int C::*Field>
TPropInfo IntProp(const char* name) {
    return {name, tkInteger, [](const TObject* o) { return IntText(static_cast<const C*>(o)->*Field); },
            [](TObject* o, const AnsiString& v) { static_cast<C*>(o)->*Field = TextInt(v); }};
}

// Low and High are template parameters for the same reason as Field: the setter can use them
// without a capture, and the limits become part of the entry's type.
template <typename C, int C::*Field, int Low, int High>
TPropInfo IntInProp(const char* name) {
    return {name, tkInteger, [](const TObject* o) { return IntText(static_cast<const C*>(o)->*Field); },
            [](TObject* o, const AnsiString& v) { static_cast<C*>(o)->*Field = TextIntIn(v, Low, High); }};
}

template <typename C, AnsiString C::*Field>
TPropInfo TextProp(const char* name) {
    return {name, tkLString, [](const TObject* o) { return static_cast<const C*>(o)->*Field; },
            [](TObject* o, const AnsiString& v) { static_cast<C*>(o)->*Field = v; }};
}

// Names is taken by reference as a template argument, which demands an object with static storage;
// that is why the name lists are constants at namespace scope and not locals of the methods below.
template <typename C, typename E, E C::*Field, const std::initializer_list<const char*>& Names>
TPropInfo EnumProp(const char* name) {
    return {name, tkEnumeration, [](const TObject* o) { return EnumText(static_cast<const C*>(o)->*Field, Names); },
            [](TObject* o, const AnsiString& v) { static_cast<C*>(o)->*Field = static_cast<E>(TextEnum(v, Names)); }};
}

// A part of a published object; the image reader writes through it.
template <typename T>
TPublishedObject Part(const char* name, const T& object) {
    // The publishing methods are const, so they see their members as const, while the entry has to
    // be writable; the cast bridges the two. The entry points into the owning object and is valid
    // only as long as that owner lives.
    return {name, const_cast<T*>(&object)};
}

}  // namespace

// The inherited entries go in first, then Visible. The other PublishProperties methods keep the
// same order.
void TChartPen::PublishProperties(std::vector<PPropInfo>& list) const {
    TPen::PublishProperties(list);
    // The list receives pointers into this table, so it must be static: a local array would leave
    // them dangling on return. One table serves all objects, because its entries name fields and
    // hold no object.
    static const TPropInfo table[] = {BoolProp<TChartPen, &TChartPen::Visible>("Visible")};
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TChartAxisTitle::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    static const TPropInfo table[] = {TextProp<TChartAxisTitle, &TChartAxisTitle::Caption>("Caption")};
    for (const TPropInfo& info : table) list.push_back(&info);
}

// The three colours are stored as plain integers; Balance is a percentage and is read with the
// limits 0 to 100.
void TChartGradient::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    using G = TChartGradient;
    static const TPropInfo table[] = {
        BoolProp<G, &G::Visible>("Visible"),
        EnumProp<G, TGradientDirection, &G::Direction, kGradientDirections>("Direction"),
        IntProp<G, &G::StartColor>("StartColor"),
        IntProp<G, &G::MidColor>("MidColor"),
        IntProp<G, &G::EndColor>("EndColor"),
        IntInProp<G, &G::Balance, 0, kMaxPercent>("Balance"),
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TChartTitle::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    using T = TChartTitle;
    static const TPropInfo table[] = {
        TextProp<T, &T::Text>("Text"),
        BoolProp<T, &T::Visible>("Visible"),
        IntProp<T, &T::Color>("Color"),
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

void TChartLegend::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    using L = TChartLegend;
    static const TPropInfo table[] = {
        BoolProp<L, &L::Visible>("Visible"),
        EnumProp<L, TLegendAlignment, &L::Alignment, kLegendAlignments>("Alignment"),
        IntProp<L, &L::Color>("Color"),
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

// MinimumPixels is read with the limits 0 to 10000 and AnimatedSteps with 0 to 1000. The pen is
// not in this table, since it is an object and goes out through PublishObjects.
void TChartZoom::PublishProperties(std::vector<PPropInfo>& list) const {
    TPersistent::PublishProperties(list);
    using Z = TChartZoom;
    static const TPropInfo table[] = {
        BoolProp<Z, &Z::Allow>("Allow"),
        EnumProp<Z, TZoomDirection, &Z::Direction, kZoomDirections>("Direction"),
        IntInProp<Z, &Z::MinimumPixels, 0, kMaxZoomPixels>("MinimumPixels"),
        BoolProp<Z, &Z::Animated>("Animated"),
        IntInProp<Z, &Z::AnimatedSteps, 0, kMaxAnimatedSteps>("AnimatedSteps"),
    };
    for (const TPropInfo& info : table) list.push_back(&info);
}

// Simple values and parts travel separately: the caption is a property, the font an object with
// properties of its own.
void TChartAxisTitle::PublishObjects(std::vector<TPublishedObject>& list) const {
    TPersistent::PublishObjects(list);
    list.push_back(Part("Font", Font));
}

// Only the title is added here. With the chart's own parts this gives nested paths, such as
// BottomAxis, then Title, then Font.
void TChartAxis::PublishObjects(std::vector<TPublishedObject>& list) const {
    TPersistent::PublishObjects(list);
    list.push_back(Part("Title", Title));
}

void TChartTitle::PublishObjects(std::vector<TPublishedObject>& list) const {
    TPersistent::PublishObjects(list);
    list.insert(list.end(), {Part("Font", Font), Part("Brush", Brush), Part("Frame", Frame)});
}

void TChartLegend::PublishObjects(std::vector<TPublishedObject>& list) const {
    TPersistent::PublishObjects(list);
    list.insert(list.end(), {Part("Font", Font), Part("Frame", Frame)});
}

void TChartZoom::PublishObjects(std::vector<TPublishedObject>& list) const {
    TPersistent::PublishObjects(list);
    list.push_back(Part("Pen", Pen));
}

// The axes are private fields but go out under their public names, so bottom_ is found as
// BottomAxis. Renaming a field is harmless; changing a string here breaks descriptions stored
// under the old name.
void TCustomChart::PublishObjects(std::vector<TPublishedObject>& list) const {
    TCustomControl::PublishObjects(list);
    list.insert(list.end(), {Part("Title", Title), Part("SubTitle", SubTitle), Part("Foot", Foot),
                             Part("SubFoot", SubFoot), Part("Frame", Frame), Part("Gradient", Gradient),
                             Part("Legend", Legend), Part("Zoom", Zoom), Part("BottomAxis", bottom_),
                             Part("TopAxis", top_), Part("LeftAxis", left_), Part("RightAxis", right_)});
}
