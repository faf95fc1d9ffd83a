/*
 * Checks function types and libraries of them, read from parsed definition text, written back as
 * text and stored in a packet. A function names its arguments, and each name must lead to a
 * PARAMETER block in the same reader, so the reader has to be filled before anything is defined. A
 * library in turn names functions and collects those that can be defined. The last tests cover
 * functions generated from the parameters present, and the buffer that holds a function's values.
 */
#include "storage/values/dfunc_type.h"

#include "storage/packed/fpack_helpers.h"
#include "storage/texts/struct_txt_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The set mixes good and broken entries on purpose: f is complete, g and h ask for a V that has no
// PARAMETER block, and lib1 lists f, the incomplete g and a zz that has no block.
constexpr const char* kDefinitions =
    "PARAMETER{type='DOUBLE';size=8;unit='s';} U; PARAMETER{type='DOUBLE';size=8;} X;\r\n"
    "FUNCTION{info='X of time';inputArgs='U';outputArgs='X';growSpeed='1024';isGeneric='true';} f;\r\n"
    "FUNCTION{inputArgs='U,V';outputArgs='X';} g;\r\n"
    "FUNCTION{inputArgs='U, V';} h;\r\n"
    "FUNCLIB{items='f,g,zz,';info='lib info';} lib1;";

// Next() continues from a position the list itself keeps, so the list can't be const and two walks
// over one list must not overlap.
std::vector<std::string> ArgNames(FOBJLIST<DParameter>& list) {
    std::vector<std::string> names;
    for (DParameter* p = list.First(); p; p = list.Next()) names.push_back(p->name.str());
    return names;
}

class FunctionDefinitions : public ::testing::Test {
protected:
    // Runs before each test, so a test may change its reader without affecting the others.
    void SetUp() override { reader.ParseText(kDefinitions, true, false, true); }
    StructTXTReader reader;
};

TEST_F(FunctionDefinitions, DefineReadsTheBlockAndItsArguments) {
    DFuncType f;
    // 1000 is the speed before any definition. Defining from a block without growSpeed sets 0
    // instead, as g shows below.
    EXPECT_EQ(f.GetGrowSpeed(), 1000);
    ASSERT_TRUE(f.Define(reader, "f"));
    EXPECT_EQ(f.name, "f");
    EXPECT_EQ(f.info, "X of time");
    EXPECT_EQ(f.growSpeed, 1024);
    EXPECT_TRUE(f.isGeneric);
    EXPECT_EQ(ArgNames(f.inputArgs), std::vector<std::string>{"U"});
    EXPECT_EQ(ArgNames(f.outputArgs), std::vector<std::string>{"X"});
    EXPECT_EQ(f.inputArgs.First()->unit, "s");
    EXPECT_EQ(f.inputNames, "U");

    DFuncType g;
    // Failure doesn't roll back: U, found before the missing V, stays in the list. A caller must
    // go by the result, not by whether the list is empty.
    EXPECT_FALSE(g.Define(reader, "g"));
    EXPECT_EQ(ArgNames(g.inputArgs), std::vector<std::string>{"U"});
    EXPECT_EQ(g.growSpeed, 0);

    DFuncType h;
    EXPECT_FALSE(h.Define(reader, "h"));  // " V" with its blank names no block

    DFuncType none;
    none.name = "kept";
    EXPECT_FALSE(none.Define(reader, "missing"));
    // When the block itself is missing, the object keeps its earlier name.
    EXPECT_EQ(none.name, "kept");
}

TEST_F(FunctionDefinitions, RepeatedArgumentReplacesTheEarlier) {
    DFuncType f;
    ASSERT_TRUE(f.Define(reader, "f"));
    auto* extra = new DParameter();
    extra->name = "W";
    f.AddInputArg(extra);
    auto* again = new DParameter();
    again->name = "U";
    again->type = QX::INT8;
    // The second U removes the first and goes to the end, so the order changes from U,W to W,U.
    // The joined names and the written text must follow the list.
    f.AddInputArg(again);
    EXPECT_EQ(ArgNames(f.inputArgs), (std::vector<std::string>{"W", "U"}));
    EXPECT_EQ(f.inputNames, "W,U");
    EXPECT_NE(f.GetFuncBodyAsText().str().find("inputArgs='W,U'"), std::string::npos);
}

TEST_F(FunctionDefinitions, FullTextParsesBackIntoTheSameType) {
    DFuncType f;
    ASSERT_TRUE(f.Define(reader, "f"));
    // Changes the values after reading, so the text below must come from the fields and not from
    // the block that was read. The emptied unit disappears from the PARAMETER text.
    f.growSpeed = 1000;
    f.info = "...";
    f.inputArgs.First()->unit = "";
    EXPECT_EQ(f.GetFullBodyAsText(),
              "PARAMETER{type=DOUBLE;size=8;}U;PARAMETER{type=DOUBLE;size=8;}X;"
              "FUNCTION{info='...';inputArgs='U';outputArgs='X';growSpeed='1000';}f;");
    EXPECT_EQ(f.GetFullName(), "f.functype");

    StructTXTReader again;
    again.ParseText(f.GetFullBodyAsText(), true, false, true);
    DFuncType back;
    ASSERT_TRUE(back.Define(again, "f"));
    EXPECT_EQ(back.GetFullBodyAsText(), f.GetFullBodyAsText());
    // isGeneric isn't part of the written text, so it is lost on the way although f had it set.
    EXPECT_FALSE(back.isGeneric);

    DFuncType empty;
    empty.name = "e";
    // With no parameters to write, the text starts with a bare separator, and the parser must step
    // over it to reach the function.
    EXPECT_EQ(empty.GetFullBodyAsText().str().front(), ';');
    StructTXTReader emptyText;
    emptyText.ParseText(empty.GetFullBodyAsText(), true, false, true);
    EXPECT_TRUE(DFuncType().Define(emptyText, "e"));
}

TEST_F(FunctionDefinitions, SavedTypeLoadsBackFromItsPocket) {
    auto packet = PacketOver("");
    DFuncType f;
    ASSERT_TRUE(f.Define(reader, "f"));
    ASSERT_TRUE(f.SaveToPacket(*packet));

    DFuncType byName;
    byName.name = "f";
    // An empty file name makes the object look under its own name, which must therefore be set
    // first; it leads to the pocket "f.functype".
    ASSERT_TRUE(byName.LoadFromPacket(*packet, ""));
    EXPECT_EQ(byName.GetFullBodyAsText(), f.GetFullBodyAsText());
    EXPECT_EQ(byName.info, "X of time");
    EXPECT_EQ(byName.growSpeed, 1024);
    EXPECT_FALSE(byName.isGeneric);

    DFuncType byFile;
    ASSERT_TRUE(byFile.LoadFromPacket(*packet, "f.functype"));
    // Loading by file name also fills in the name, without the extension.
    EXPECT_EQ(byFile.name, "f");
    EXPECT_EQ(ArgNames(byFile.outputArgs), std::vector<std::string>{"X"});

    DFuncType missing;
    EXPECT_FALSE(missing.LoadFromPacket(*packet, "nothing.functype"));

    // A store that refuses the text is a failure, not a success.
    ASSERT_TRUE(packet->SetPocket("f.functype", -1, false, false));
    packet->GetObjectRecByName("DefBody")->readOnly = true;
    EXPECT_FALSE(f.SaveToPacket(*packet));
}

TEST_F(FunctionDefinitions, LibraryCollectsItsTypesAndNamesTheMissing) {
    DFuncLib lib;
    AnsiString errors;
    // True is returned although two of the three items fail; what went wrong is only in the errors
    // text.
    EXPECT_TRUE(lib.Define(reader, "lib1", &errors));
    EXPECT_EQ(lib.name, "lib1");
    EXPECT_EQ(lib.info, "lib info");
    ASSERT_EQ(lib.types.GetCount(), 1);
    EXPECT_EQ(lib.types.First()->name, "f");
    // An item whose block exists but can't be completed gets a remark after its name, while zz,
    // which has no block, is listed by name alone.
    EXPECT_EQ(errors,
              "g - \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE0 (\xF1\xEC.\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB),zz,");

    DFuncLib all;
    // The star takes the reader's functions instead of a list; g and h fail on V again, so one
    // remains. The errors pointer may be null.
    EXPECT_TRUE(all.Define(reader, "*", nullptr));
    EXPECT_EQ(all.name, "GLOBALFUNCLIB");
    EXPECT_EQ(all.types.GetCount(), 1);

    // An unknown library also returns true, but the types from the earlier call are gone.
    EXPECT_TRUE(lib.Define(reader, "nolib", &errors));
    EXPECT_EQ(lib.types.GetCount(), 0);
}

TEST(FunctionDefinitionsAuto, TimeGroupFunctionsForMatchingParameters) {
    StructTXTReader reader;
    reader.ParseText("PARAMETER{type=DOUBLE;size=8;} U; PARAMETER{type=DOUBLE;size=8;} T1;"
                     "PARAMETER{type=DOUBLE;size=8;} T22; PARAMETER{type=DOUBLE;size=8;} X;",
                     true, false, true);
    // U serves as the time argument and the mask picks the results: T1 and T22 match, X doesn't.
    // Each match gets a function named after both, such as T1BYU, placed in the same reader.
    EXPECT_TRUE(AutoCreateTimeGroupFuncs(reader, qx("T?")));
    EXPECT_NE(reader.FindObjectStruct("T1BYU"), nullptr);
    EXPECT_NE(reader.FindObjectStruct("T22BYU"), nullptr);
    EXPECT_EQ(reader.FindObjectStruct("XBYU"), nullptr);
    EXPECT_EQ(reader.FindObjectStruct("UBYU"), nullptr);
    StructTXTReader* series = reader.FindObjectStruct("expautoTime_Lib");
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->type, "EXPERIODATA");
    // Each function also gets one entry in the series list: its name, a blank, and the name of its
    // series.
    EXPECT_EQ(series->values.GetValue("items"), "T1BYU Series_T1BYU;T22BYU Series_T22BYU;");

    DFuncLib lib;
    AnsiString errors;
    // The generated functions are collected in a library of their own, which is defined like a
    // handwritten one.
    lib.Define(reader, "timeFuncLib", &errors);
    EXPECT_EQ(lib.types.GetCount(), 2);
    EXPECT_EQ(errors, "");
    DFuncType* t1 = lib.types.First();
    EXPECT_EQ(t1->info, "T1(t)");
    EXPECT_EQ(ArgNames(t1->inputArgs), std::vector<std::string>{"U"});
    EXPECT_EQ(ArgNames(t1->outputArgs), std::vector<std::string>{"T1"});
}

TEST(FunctionValues, ClearValuesEmptiesTheBuffer) {
    DFuncType type;
    // The type is a local object declared first, so it outlives the values, which only point to it
    // and must not delete it.
    DFuncValues values("v", &type);
    EXPECT_EQ(values.name, "v");
    EXPECT_EQ(values.type, &type);
    values.values = new TMEM(16);
    values.count = 3;
    values.ClearValues();
    // The pointer and the count are reset together, so no count is left describing a buffer that
    // is gone.
    EXPECT_EQ(values.values, nullptr);
    EXPECT_EQ(values.count, 0);
    EXPECT_EQ(values.SetType(nullptr), nullptr);
}

}  // namespace
