/*
 * Tests vExcel against an in-process spreadsheet instead of a real application. The fixture puts a
 * fake application and sheet straight into the fields of vExcel, and the fakes share one journal,
 * so a test can check results as well as the exact calls and their order. Non-ASCII texts are
 * UTF-8 here and are converted to code page 1251 on the way in and back for comparison. FindCell
 * keeps its search between calls, so the order of calls in those tests matters.
 */
#include "expression/excel.h"

#include "fake_spreadsheet.h"
#include "platform/text/codepage.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace fake_spreadsheet;
using testing::ElementsAre;
using testing_support::TempDir;

AnsiString A(const std::string& utf8) { return AnsiString(cp1251::FromUtf8(utf8)); }

struct RecordingSink : vExcelMessageSink {
    void Message(const char* text, int32_t code) override { messages.push_back(cp1251::ToUtf8(text) + "|" + std::to_string(code)); }
    std::vector<std::string> messages;
};

// The journal is declared first because the fakes are built with it, and the sink before excel so
// that it outlives the object pointing to it. GoogleTest builds a new fixture for each test, so
// each starts with an empty journal.
struct Excel : testing::Test {
    Excel() {
        excel.excel = AutomationValue(application);
        excel.sheet = AutomationValue(sheet);
        excel.messageSink = &sink;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Application> application = std::make_shared<Application>(journal);
    std::shared_ptr<Sheet> sheet = std::make_shared<Sheet>(journal);
    RecordingSink sink;
    vExcel excel;
    TempDir dir;
};

TEST_F(Excel, RecreateDeletesTheFileAndSavesANewBook) {
    const std::string file = dir.file("book.xls");
    std::ofstream(file) << "old";
    ASSERT_TRUE(excel.OpenBook(file.c_str(), true));
    // The fake writes no files, so the missing file shows that OpenBook deleted the old one.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_THAT(journal->calls, ElementsAre("Workbooks()", "Add()", "SaveAs!('" + file + "')"));
    EXPECT_EQ(excel.book.object, application->workbooks->books.at(0));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(Excel, RecreateDeletesALinkNotItsTarget) {
    const std::string target = dir.file("target.xls");
    const std::string link = dir.file("link.xls");
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(excel.OpenBook(link.c_str(), true));
    // exists would follow the link, so the link itself is asked about.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(Excel, AnExistingFileIsOpenedAsAPropertyGet) {
    const std::string file = dir.file("книга.xls");
    std::ofstream(file) << "data";
    ASSERT_TRUE(excel.OpenBook(A(file), false));
    // Checked before the Get("Name") below, which adds a call of its own to the journal.
    EXPECT_THAT(journal->calls, ElementsAre("Workbooks()", "Open('" + file + "')"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(excel.book.Get("Name").ToText(), A(file)) << "the name crossed as UTF-16 and back";
}

TEST_F(Excel, AFailureIsReportedThroughTheSink) {
    const std::string file = dir.file("new.xls");
    // The file does not exist, so OpenBook adds a book and then fails on saving it.
    journal->failing.insert("SaveAs");
    EXPECT_FALSE(excel.OpenBook(A(file), false));
    EXPECT_THAT(sink.messages, ElementsAre("[GC ERROR] {excel} Ошибка при открытии книги:" + file + "|0"));

    excel.messageSink = nullptr;
    excel.excel = AutomationValue();
    EXPECT_FALSE(excel.OpenBook(A(file), false)) << "no application, no sink";
}

TEST_F(Excel, FieldsByName) {
    EXPECT_EQ(excel.Get("excel"), &excel.excel);
    EXPECT_EQ(excel.Get("book"), &excel.book);
    EXPECT_EQ(excel.Get("sheet"), &excel.sheet);
    EXPECT_EQ(excel.Get("cell"), &excel.cell);
    // Names are case-sensitive, and one that matches no field gives null.
    EXPECT_EQ(excel.Get("Book"), nullptr);
    EXPECT_EQ(excel.Get(""), nullptr);
}

TEST_F(Excel, ItemsOfACollectionByName) {
    // Neither file exists, so each book is added and then saved, which gives the fake book its
    // path as name.
    ASSERT_TRUE(excel.OpenBook(dir.file("a.xls").c_str(), false));
    ASSERT_TRUE(excel.OpenBook(dir.file("b.xls").c_str(), false));
    journal->calls.clear();
    const AutomationValue found = excel.FindObjectInCollection("excel", "Workbooks", dir.file("b.xls").c_str());
    EXPECT_EQ(found.object, application->workbooks->books.at(1));
    EXPECT_THAT(journal->calls, ElementsAre("Workbooks()", "Count()", "Item(1)", "Name()", "Item(2)", "Name()"));

    // An absent item, or a first name that is not a field of vExcel, gives an empty value. A
    // collection that the object does not have throws instead.
    EXPECT_TRUE(excel.FindObjectInCollection("excel", "Workbooks", "absent").IsEmpty());
    EXPECT_TRUE(excel.FindObjectInCollection("application", "Workbooks", "Book1").IsEmpty());
    EXPECT_THROW(excel.FindObjectInCollection("excel", "Sheets", "Book1"), EAutomationError);
    EXPECT_THROW(excel.FindObjectInCollection("book", "Workbooks", "Book1"), EAutomationError) << "wrong object";
}

struct Found {
    bool found;
    std::string text;
    int32_t column, row;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.found << " '" << f.text << "' c" << f.column << " r" << f.row;
}

Found Next(vExcel& excel, const char* what, const char* range = "A1:D10") {
    qx text;
    // Starting at -1 shows whether FindCell wrote a position at all.
    int32_t column = -1, row = -1;
    const bool found = excel.FindCell(A(what), &text, &column, &row, range);
    return {found, cp1251::ToUtf8(text.ToAnsiString().str()), column, row};
}

TEST_F(Excel, ASingleMatchThenFalseThenAgain) {
    // Set takes the row first and Found the column first, so row 3, column 2 reads {2, 3} below.
    sheet->Set(3, 2, "цель");
    sheet->Set(20, 1, "цель");  // outside the range
    EXPECT_EQ(Next(excel, "цель"), (Found{true, "цель", 2, 3}));
    EXPECT_EQ(excel.cell.object.get(), excel.lastMatch.object.get());
    // The search wraps round to the same cell, which ends it. The remembered match and range are
    // dropped, so the third call starts afresh.
    EXPECT_EQ(Next(excel, "цель"), (Found{false, "", 2, 3})) << "the previous position";
    EXPECT_TRUE(excel.lastMatch.IsEmpty());
    EXPECT_TRUE(excel.searchRange.IsEmpty());
    EXPECT_EQ(Next(excel, "цель"), (Found{true, "цель", 2, 3}));
    EXPECT_EQ(journal->calls.at(0), "Range('A1:D10')");
    EXPECT_EQ(journal->calls.at(1), "Find!('цель')");
}

TEST_F(Excel, MatchesComeInRowOrder) {
    // Entered out of order on purpose; by (row, column) the matches come as (2, 1), (2, 4), (5,
    // 1).
    sheet->Set(5, 1, "x");
    sheet->Set(2, 4, "x");
    sheet->Set(2, 1, "x");
    sheet->Set(3, 3, "y");
    EXPECT_EQ(Next(excel, "x"), (Found{true, "x", 1, 2}));
    EXPECT_EQ(Next(excel, "x"), (Found{true, "x", 4, 2}));
    EXPECT_EQ(journal->calls.back(), "Column()");
    EXPECT_EQ(Next(excel, "x"), (Found{true, "x", 1, 5}));
    EXPECT_EQ(Next(excel, "x"), (Found{false, "", 1, 5}));
    // A search without a single match leaves column and row untouched, unlike one that runs out
    // after a match.
    EXPECT_EQ(Next(excel, "absent"), (Found{false, "", -1, -1}));
}

TEST_F(Excel, NullOutPointersStillAdvance) {
    sheet->Set(1, 1, "x");
    sheet->Set(4, 2, "x");
    EXPECT_TRUE(excel.FindCell("x", nullptr, nullptr, nullptr, "A1:B4"));
    // "ignored" is not a valid address and would throw if it were resolved; a running search keeps
    // the range of its first call.
    EXPECT_TRUE(excel.FindCell("x", nullptr, nullptr, nullptr, "ignored"));
    EXPECT_EQ(excel.cell.Get("Row").ToInteger(), 4);
    EXPECT_FALSE(excel.FindCell("x", nullptr, nullptr, nullptr, "A1:B4"));
}

TEST_F(Excel, ARejectedMemberReachesTheCaller) {
    sheet->Set(1, 1, "x");
    journal->failing.insert("Find");
    // Unlike OpenBook, FindCell lets the exception through and reports nothing to the sink.
    EXPECT_THROW(excel.FindCell("x", nullptr, nullptr, nullptr, "A1:B4"), EAutomationError);
    EXPECT_FALSE(excel.searchRange.IsEmpty()) << "assigned before the failing call";
    EXPECT_TRUE(excel.lastMatch.IsEmpty());
    EXPECT_THROW(excel.FindCell("x", nullptr, nullptr, nullptr, "not an address"), EAutomationError);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(AutomationValues, ConversionsAndEmptiness) {
    EXPECT_EQ(AutomationValue::FromText(A("кгс")).text.str(), u"кгс");
    EXPECT_EQ(AutomationValue(WideString(u"12")).ToInteger(), 12);
    EXPECT_EQ(AutomationValue().ToInteger(), 0);
    EXPECT_EQ(AutomationValue(-7).ToText(), AnsiString("-7"));
    EXPECT_EQ(AutomationValue().ToText(), AnsiString());
    // An empty value converts to 0, but a text must be a number in full, so an empty text throws.
    EXPECT_THROW(AutomationValue(WideString(u"12a")).ToInteger(), EAutomationError);
    EXPECT_THROW(AutomationValue(WideString(u"")).ToInteger(), EAutomationError);
    const auto journal = std::make_shared<Journal>();
    const AutomationValue object(std::make_shared<Application>(journal));
    EXPECT_FALSE(object.IsEmpty());
    EXPECT_THROW(object.ToText(), EAutomationError);
    // A null object pointer counts as an empty value.
    EXPECT_TRUE(AutomationValue(std::shared_ptr<IAutomationObject>()).IsEmpty());
    EXPECT_THROW(AutomationValue(5).Get("Row"), EAutomationError);
    EXPECT_THROW(object.Call("Workbooks"), EAutomationError) << "a property, not a method";
}

TEST(ExcelColumns, LettersOfColumns) {
    // Letters count from A = 1 in base 26: 53 = 2 * 26 + 1 gives BA and 702 = 26 * 26 + 26 gives
    // ZZ. Names stop at two letters, so 703 gives an empty text, as do 0 and negative columns.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "A"},   {26, "Z"},  {27, "AA"}, {51, "AY"}, {52, "AZ"}, {53, "BA"},
        {702, "ZZ"}, {0, ""},  {703, ""},  {-1, ""},  {-2147483647 - 1, ""}, {2147483647, ""},
    };
    for (const auto& [column, name] : cases) EXPECT_EQ(ConverToNamedExcelColumn(column), AnsiString(name)) << column;
}

}  // namespace
