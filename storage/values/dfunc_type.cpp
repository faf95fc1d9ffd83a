// Function types: definition from text, the text form and storage in a packed file.
#include "dfunc_type.h"

#include "storage/packed/fpack.h"
#include "storage/texts/struct_txt_reader.h"
#include "storage/texts/text_search.h"
#include "storage/texts/vformat.h"
#include "storage/files/wildcards.h"

#include <string>
#include <vector>

namespace {

// The non-empty pieces of text between commas, quote characters dropped.
std::vector<AnsiString> ArgumentNames(const AnsiString& text) {
    // The comma added to the text flushes the last piece, so no separate step follows the loop.
    // Blanks are not trimmed and empty pieces vanish: 'U,,X' gives U and X, while 'U, X' gives U
    // and a name that starts with a blank.
    std::vector<AnsiString> names;
    std::string piece;
    for (const char c : text.str() + ",") {
        if (c == '\'' || c == '"') continue;
        if (c != ',') {
            piece += c;
            continue;
        }
        if (!piece.empty()) names.emplace_back(piece);
        piece.clear();
    }
    return names;
}

AnsiString NamesJoined(const FOBJLIST<DParameter>& list) {
    AnsiString joined;
    for (const auto* node = list.head; node; node = node->next) AddWithSeparator(joined, node->item->name, ",");
    return joined;
}

// The separator goes in only when text already holds something, so a second call carries on from
// the first list without a doubled or leading ";".
void AppendBodies(AnsiString& text, const FOBJLIST<DParameter>& list) {
    for (const auto* node = list.head; node; node = node->next) {
        if (!text.IsEmpty()) text += ";";
        text += node->item->GetBodyAsTextStruct(";");
    }
}

}  // namespace

// The old arguments go before the block is looked up, so a failed call does not bring them back.
// Arguments are searched among the children of lib, not inside the function's block, so their
// PARAMETER blocks must stand beside it.
bool DFuncType::Define(StructTXTReader& lib, const AnsiString& typeName) {
    inputArgs.DeleteAll();
    outputArgs.DeleteAll();
    StructTXTReader* block = lib.children.FindByName(typeName);
    if (!block) return false;
    name = typeName;
    const std::vector<AnsiString> inputs = ArgumentNames(block->values.GetValue("inputArgs"));
    const std::vector<AnsiString> outputs = ArgumentNames(block->values.GetValue("outputArgs"));
    info = block->values.GetValue("info");
    growSpeed = block->values.GetAsInt("growSpeed");
    isGeneric = block->values.GetAsBoolE("isGeneric,false");
    // Pass 0 fills the inputs and pass 1 the outputs, each in the order of its names.
    for (int list = 0; list < 2; ++list) {
        for (const AnsiString& argName : list == 0 ? inputs : outputs) {
            // The block is looked up before the parameter is allocated, so the early return has
            // nothing to release.
            StructTXTReader* argBlock = lib.children.FindByName(argName);
            if (!argBlock) return false;
            auto* p = new DParameter();
            p->Define(*argBlock);
            list == 0 ? AddInputArg(p) : AddOutputArg(p);
        }
    }
    state = 0;
    return true;
}

void DFuncType::AddInputArg(DParameter* p) {
    inputArgs.ReplaceByName(p);
    // Rebuilt from the whole list rather than extended, because a replaced argument would
    // otherwise leave its name in the text twice.
    inputNames = NamesJoined(inputArgs);
    state = 0;
}

void DFuncType::AddOutputArg(DParameter* p) {
    outputArgs.ReplaceByName(p);
    outputNames = NamesJoined(outputArgs);
    state = 0;
}

// Inputs come before outputs. A parameter that is both an input and an output is written once for
// each list.
AnsiString DFuncType::GetArgBodyAsText() const {
    AnsiString text;
    AppendBodies(text, inputArgs);
    AppendBodies(text, outputArgs);
    return text;
}

// The argument names are taken from the lists and not from inputNames and outputNames, so the text
// follows the lists even when they were changed directly.
AnsiString DFuncType::GetFuncBodyAsText() const {
    return "FUNCTION{info='" + info + "';inputArgs='" + NamesJoined(inputArgs) + "';outputArgs='" +
           NamesJoined(outputArgs) + "';growSpeed='" + AnsiString(std::to_string(growSpeed)) + "';}" + name;
}

// For f with input U and output X, both DOUBLE of 8 bytes, this gives
// PARAMETER{type=DOUBLE;size=8;}U;PARAMETER{type=DOUBLE;size=8;}X; and then the FUNCTION block, f
// and ";". Arguments and function lie side by side, as Define needs them.
AnsiString DFuncType::GetFullBodyAsText() const { return GetArgBodyAsText() + ";" + GetFuncBodyAsText() + ";"; }

bool DFuncType::SaveToPacket(FPACK& pack) {
    if (!pack.SetPocket(GetFullName().c_str(), -1, true, true)) return false;
    return pack.UpdateVarByTextValue("DefBody", GetFullBodyAsText().c_str(), QX::STRING, false, false);
}

bool DFuncType::LoadFromPacket(FPACK& pack, const AnsiString& fileName) {
    // The name must be set first, since GetFullName builds the pocket's name from it: the file
    // name "f.functype" gives the name f and again the pocket "f.functype". A load that fails
    // later leaves the new name in place.
    if (!fileName.IsEmpty()) name = RemoveExtension(fileName);
    if (!pack.SetPocket(GetFullName().c_str(), -1, false, false)) return false;
    StructTXTReader reader;
    reader.ParseText(pack.GetStringValue("DefBody", nullptr, false).ToAnsiString(), true, false, true);
    // The stored text carries its own PARAMETER blocks, so this reader alone is enough to resolve
    // the arguments. The name must equal the one written after the FUNCTION block, or Define finds
    // nothing.
    if (!Define(reader, name)) return false;
    state = 0;
    return true;
}

DFuncValues::DFuncValues(const AnsiString& valuesName, DFuncType* valuesType) : type(valuesType) {
    name = valuesName;
    // The member initialisers have already made values null, so the delete in ClearValues has no
    // effect here.
    ClearValues();
}

void DFuncValues::ClearValues() {
    count = size = 0;
    delete values;
    // Nulled because the destructor calls ClearValues again and would otherwise delete the same
    // buffer twice.
    values = nullptr;
}

void DFuncLib::ClearContent() {
    info = AnsiString();
    types.DeleteAll();
}

// Works in two steps: first the function names are gathered, from the whole of lib or from one
// library block, then each is defined by itself. A function that fails is reported and skipped,
// and the others still enter the library.
bool DFuncLib::Define(StructTXTReader& lib, const AnsiString& libName, AnsiString* errors) {
    ClearContent();
    std::vector<AnsiString> functionNames;
    if (libName == "*") {
        for (auto* node = lib.children.head; node; node = node->next)
            if (node->item->type == "FUNCTION") functionNames.push_back(node->item->name);
        name = "GLOBALFUNCLIB";
    } else {
        StructTXTReader* block = lib.children.FindByName(libName);
        if (!block) return true;
        FOBJLIST<qx> items;
        qx(block->values.GetValue("items")).SplitByString(items, ",", true, true);
        for (auto* node = items.head; node; node = node->next) functionNames.push_back(node->item->ToAnsiString());
        info = block->values.GetValue("info");
        name = libName;
    }
    for (const AnsiString& functionName : functionNames) {
        // The message starts as the bare name and stays so when no block exists. The suffix is
        // added only when the block is there but its definition failed, which lets a reader of
        // errors tell the two cases apart.
        AnsiString problem = functionName;
        if (lib.children.FindByName(functionName)) {
            auto* type = new DFuncType();
            if (type->Define(lib, functionName)) {
                types.ReplaceByName(type);
                // types holds the object from here on, so the delete and the error report below
                // must be skipped.
                continue;
            }
            delete type;
            problem += " - \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE0 (\xF1\xEC.\xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB)";
        }
        if (errors) AddWithSeparator(*errors, problem, ",");
    }
    return true;
}

// The loop only collects text, and one ParseText at the end adds it, so the list of children does
// not grow while it is walked. For a matching parameter X the pieces are the function XBYU with
// info 'X(t)', the item "XBYU," and the series "XBYU Series_XBYU;". With no match the two closing
// blocks are still parsed, with empty items.
bool AutoCreateTimeGroupFuncs(StructTXTReader& reader, const qx& mask) {
    AnsiString functions;
    AnsiString items;
    AnsiString series;
    for (auto* node = reader.children.head; node; node = node->next) {
        const StructTXTReader& child = *node->item;
        if (child.type != "PARAMETER" || !IsMaskEqual(child.name.c_str(), mask.ToAnsiString().c_str())) continue;
        const AnsiString function = child.name + "BYU";
        functions += "FUNCTION{info='" + child.name + "(t)';inputArgs='U';outputArgs='" + child.name +
                     "';growSpeed='1024';} " + function + ";\r\n";
        items += function + ",";
        series += function + " Series_" + function + ";";
    }
    reader.ParseText(functions + "FUNCLIB{items='" + items + "';} timeFuncLib;" + "EXPERIODATA{items='" + series +
                         "';} expautoTime_Lib;",
                     true, true, true);
    return true;
}
