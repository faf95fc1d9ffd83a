/*
 * Values, functions and the containers that hold them are exercised directly, without a parser. A
 * value has a kind along with separate number and text fields, and the kind of the left operand
 * decides how arithmetic treats the two. Containers own the objects they accept and hand out the
 * lowest free slot; the function library on top adds the rule that a name occurs once.
 */
#include "expression/math_containers.h"

#include <gtest/gtest.h>

namespace {

// Takes the value by copy, so the object passed in keeps its own name.
VARCONTAINER Named(const char* name, VARCONTAINER v) {
    v.SetName(name);
    return v;
}

// The left operand sets the kind of the result. Number 1 plus text "2" is 1, since the text is not
// converted and its number field is 0. Texts can be joined with +, but - and * just return the
// left one. Division by zero turns the result into a message text, with the left operand's 2 still
// in the number field and the name dropped.
TEST(MathValues, ArithmeticByKinds) {
    const VARCONTAINER one(1.0L), two(2.0L), t1("1"), t2("2"), none;
    EXPECT_EQ((one + two).value, 3);
    EXPECT_EQ((t1 + t2).kind, meText);
    EXPECT_EQ((t1 + t2).text, AnsiString("12"));
    const VARCONTAINER mixed = one + t2;
    EXPECT_EQ(mixed.kind, meNumber);
    EXPECT_EQ(mixed.value, 1);
    EXPECT_EQ((t1 - t2).text, AnsiString("1"));
    EXPECT_EQ((t1 * t2).text, AnsiString("1"));
    EXPECT_EQ((none + none).kind, meUndefined);
    EXPECT_EQ((two * two).value, 4);
    const VARCONTAINER q = Named("a", two) / VARCONTAINER(0.0L);
    EXPECT_EQ(q.kind, meText);
    EXPECT_EQ(q.text, AnsiString("Division by zerro"));
    EXPECT_EQ(q.value, 2);
    EXPECT_TRUE(q.GetName().IsEmpty());
}

TEST(MathValues, CopyFormsAndNames) {
    VARCONTAINER target = Named("target", VARCONTAINER(1.0L));
    const VARCONTAINER source = Named("source", VARCONTAINER("x"));
    // Assignment copies the content and leaves the target's name, so a variable can take a new
    // value without being renamed. The << operator below takes over the name and its hash as well.
    target = source;
    EXPECT_EQ(target.GetName(), AnsiString("target"));
    EXPECT_EQ(target.text, AnsiString("x"));
    target << source;
    EXPECT_EQ(target.GetName(), AnsiString("source"));
    EXPECT_EQ(target.hash, source.hash);
}

// A text counts as the number it begins with, so "12ab" is 12 and "ab" is 0. GetTextValue puts
// quotes round a text shown without a format, whereas GetAsText does not.
TEST(MathValues, TextForms) {
    EXPECT_EQ(VARCONTAINER("12ab").GetAsExtended(), 12);
    EXPECT_EQ(VARCONTAINER("ab").GetAsExtended(), 0);
    EXPECT_EQ(VARCONTAINER().GetAsExtended(), 0);
    struct Case {
        VARCONTAINER v;
        const char* format;
        const char* text;
        const char* asText;
    } cases[] = {
        {VARCONTAINER(), "", "Unknown type", "Unknown type"},
        {VARCONTAINER(0.0L), "", "0", "0"},
        {VARCONTAINER(0.25L), "", ".25", ".25"},
        {VARCONTAINER("txt"), "", "'txt'", "txt"},
        {VARCONTAINER(2.5L), "%.2f", "2.50", "2.50"},
        {VARCONTAINER("txt"), "<%s>", "<txt>", "<txt>"},
        // A format that does not fit the value is not used.
        {VARCONTAINER(2.5L), "%s%n", "2.5", "2.5"},
        {VARCONTAINER("txt"), "%d", "'txt'", "txt"},
    };
    for (const Case& c : cases) {
        AnsiString out;
        c.v.GetTextValue(out, c.format);
        EXPECT_EQ(out, AnsiString(c.text)) << c.format;
        EXPECT_EQ(c.v.GetAsText(c.format), AnsiString(c.asText)) << c.format;
    }
}

// Twenty slots can be filled; the next argument is refused and the count stays at 20.
TEST(MathFunctions, ArgumentSlots) {
    SMathFunction f;
    for (int i = 0; i < SMathFunction::kMaxArgs; ++i) EXPECT_TRUE(f.AddArgument(Named("a", VARCONTAINER(1.0L * i))));
    EXPECT_FALSE(f.AddArgument(VARCONTAINER(99.0L)));
    EXPECT_EQ(f.argCount, 20);
    EXPECT_EQ(f.GetArg(19)->value, 19);
    EXPECT_EQ(f.GetArgName(3), AnsiString("a"));
    // Replaces the value but not the name of the slot, so a parameter keeps the name it was
    // declared with.
    f.SetArg(3, Named("b", VARCONTAINER(7.0L)));
    EXPECT_EQ(f.GetArgName(3), AnsiString("a"));
    EXPECT_EQ(f.GetArg(3)->value, 7);
    VARCONTAINER r("x");
    // The base class answers true and turns the text into a number, so a derived class has to
    // override Calc to give a useful result.
    EXPECT_TRUE(f.Calc(r, nullptr));
    EXPECT_EQ(r.kind, meNumber);
}

// The caller owns the object until a container accepts it.
SMathObject* Object(const char* name) {
    auto* o = new VARCONTAINER();
    o->SetName(name);
    return o;
}

// Unlike the function library, this container accepts equal names: b sits in slots 1 and 2, and
// each Remove takes out one of them, the lower first.
TEST(MathContainers, SlotsAndLookup) {
    MathObjectContainer c(4);
    EXPECT_EQ(c.Add(Object("a")), 0);
    EXPECT_EQ(c.Add(Object("b")), 1);
    EXPECT_EQ(c.Add(Object("b")), 2);
    EXPECT_EQ(c.highest, 2);
    EXPECT_EQ(c.Find("b"), 1);  // the lowest index wins
    EXPECT_EQ(c.Find("B"), -1);
    EXPECT_EQ(c.Remove("a"), 0);
    EXPECT_EQ(c.Add(Object("c")), 0);  // the lowest free slot is reused
    EXPECT_EQ(c.Remove("b"), 1);
    EXPECT_EQ(c.Remove("b"), 2);
    EXPECT_EQ(c.highest, 1);  // lowered by one although slot 1 is free
    // With four slots the valid indexes are 0 to 3; anything outside gives null.
    EXPECT_EQ(c.Get(4), nullptr);
    EXPECT_EQ(c.Get(-1), nullptr);
    EXPECT_EQ(c.Add(Object("d")), 1);
    EXPECT_EQ(c.Add(Object("e")), 2);
    EXPECT_EQ(c.Add(Object("f")), 3);
    SMathObject* extra = Object("g");
    EXPECT_EQ(c.Add(extra), -1);
    // A full container answers -1 and does not take the object, so it still belongs to the caller.
    delete extra;
    c.Clear();
    // An empty container and one holding a single object in slot 0 both report 0, so this number
    // cannot tell them apart.
    EXPECT_EQ(c.highest, 0);
    EXPECT_EQ(c.Find("d"), -1);
}

TEST(MathContainers, FunctionsReplaceByName) {
    UserFuncContainer functions;
    auto* first = new SMathFunction();
    first->SetName("f");
    auto* second = new SMathFunction();
    second->SetName("f");
    EXPECT_EQ(functions.AddFunction(first), 0);
    // The second function takes the slot of the first, which must not be used afterwards.
    EXPECT_EQ(functions.AddFunction(second), 0);
    EXPECT_EQ(functions.FindByName("f"), second);
    EXPECT_EQ(functions.container->Find("f"), 0);
    EXPECT_EQ(functions.RemoveFunction("f"), 0);
    try {
        functions.RemoveFunction("f");
        FAIL();
    } catch (const char* text) {
        // What is thrown is a plain C string, so a handler for an exception class would not catch
        // it.
        EXPECT_STREQ(text, "This function absent");
    }
}

}  // namespace
