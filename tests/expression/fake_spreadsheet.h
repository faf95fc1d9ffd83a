#pragma once
// An in-process spreadsheet behind the automation interface, for the tests of vExcel:
// the application ("Workbooks"), workbooks ("Open", "Add", "SaveAs", "Count", "Item",
// "Name"), sheets ("Range" by address), ranges ("Find" with an optional cell to search
// after, row by row, wrapping to the start) and cells ("Row", "Column", "Text"). Every
// call is recorded with its invocation kind; a member can be made to fail. Files are
// never touched.
#include "expression/automation.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fake_spreadsheet {

// What the objects share: the record of calls and the members that fail.
struct Journal {
    // "Member(arg,arg)" for a property get, "Member!(arg,arg)" for a method call; texts
    // in UTF-8, objects as "<object>".
    std::vector<std::string> calls;
    std::set<std::string> failing;
};

class Object : public IAutomationObject {
public:
    explicit Object(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    AutomationValue Invoke(const AnsiString& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) final;

protected:
    // The member's result; a member this object lacks throws EAutomationError.
    virtual AutomationValue Answer(const std::string& member, AutomationInvoke how,
                                   const std::vector<AutomationValue>& args) = 0;
    [[noreturn]] static void Reject(const std::string& member);

    std::shared_ptr<Journal> journal;
};

class Cell : public Object {
public:
    Cell(std::shared_ptr<Journal> journal, int32_t row, int32_t column, std::string utf8)
        : Object(std::move(journal)), row(row), column(column), text(std::move(utf8)) {}

    const int32_t row;
    const int32_t column;
    const std::string text;

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override;
};

class Sheet : public Object, public std::enable_shared_from_this<Sheet> {
public:
    using Object::Object;
    // Cell texts in UTF-8 by (row, column), from 1.
    void Set(int32_t row, int32_t column, const std::string& utf8) { cells[{row, column}] = utf8; }

    std::map<std::pair<int32_t, int32_t>, std::string> cells;

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override;
};

class Workbook : public Object {
public:
    Workbook(std::shared_ptr<Journal> journal, std::string name) : Object(std::move(journal)), name(std::move(name)) {}

    std::string name;

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override;
};

class Workbooks : public Object {
public:
    using Object::Object;

    std::vector<std::shared_ptr<Workbook>> books;

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override;
};

class Application : public Object {
public:
    explicit Application(std::shared_ptr<Journal> journal)
        : Object(journal), workbooks(std::make_shared<Workbooks>(journal)) {}

    std::shared_ptr<Workbooks> workbooks;

protected:
    AutomationValue Answer(const std::string& member, AutomationInvoke how,
                           const std::vector<AutomationValue>& args) override;
};

}  // namespace fake_spreadsheet
