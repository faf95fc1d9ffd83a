// Unit definitions, expression rewriting and the factor computed by a private engine.
#include "unit_converter.h"

#include "resource_manager.h"
#include "storage/texts/struct_txt_reader.h"
#include "storage/texts/vformat.h"

#include <cstring>
#include <string>
#include <vector>

vUnitConverter* globalUnitConverter = nullptr;

namespace {

constexpr const char* kOperators = "/*^+-()";
constexpr const char* kCoefficient = "__coefficient";
// "кгс/см^2" and the same with its exponent bracketed.
constexpr const char* kKgfPerSquareCm = "\xEA\xE3\xF1/\xF1\xEC^2";
constexpr const char* kKgfPerSquareCmBracketed = "\xEA\xE3\xF1/(\xF1\xEC^2)";

// The test for zero is needed because strchr would match the terminator of the operator list.
bool IsOperator(char c) { return c && std::strchr(kOperators, c); }

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string Text(const qx& s) { return s.ToAnsiString().str(); }

// The operands of an expression and the operator after each (0 after the last).
struct Token {
    std::string operand;
    char op;
};

// Brackets are operators too, so operands can be empty: "km/(h^2)" gives km with "/", an empty one
// with "(", h with "^", 2 with ")" and an empty one with 0. There is at least one token, even for
// an empty text.
std::vector<Token> Cut(const std::string& expression) {
    std::vector<Token> tokens;
    std::string operand;
    for (char c : expression) {
        if (IsOperator(c)) {
            tokens.push_back({operand, c});
            operand.clear();
        } else {
            operand += c;
        }
    }
    tokens.push_back({operand, 0});
    return tokens;
}

}  // namespace

void vUnitConverter::ParseText(const qx& text) {
    StructTXTReader reader;
    reader.ParseText(text.ToAnsiString(), true, false, true);
    for (auto* node = reader.children.head; node; node = node->next) {
        StructTXTReader& definition = *node->item;
        if (definition.type == AnsiString("GROUP")) {
            auto* group = new vGroup();
            group->name = definition.values.GetValue("name");
            for (auto* child = definition.children.head; child; child = child->next) {
                StructTXTReader& entry = *child->item;
                auto* unit = new vUnit();
                unit->name = entry.name;
                unit->info = entry.values.GetValue("info");
                unit->rus = entry.values.GetValue("rus");
                unit->f = entry.values.GetValue("f");
                // Within a group the last definition of a unit name wins.
                group->units.ReplaceByName(unit);
            }
            // This has to happen before the replacement, while the old group that lastGroup points
            // to can still be read.
            if (lastGroup && lastGroup->name == group->name) lastGroup = nullptr;
            groups.ReplaceByName(group);
        } else if (definition.type == AnsiString("PREFIX")) {
            auto* prefix = new vPreffix();
            prefix->name = definition.name;
            prefix->e = definition.values.GetAsInt("e");
            prefix->rus = definition.values.GetValue("rus");
            prefixes.ReplaceByName(prefix);
        }
    }
}

vUnitConverter::vUnit* vUnitConverter::FindUnit(const qx& name) {
    const AnsiString wanted = name.ToAnsiString();
    // A unit without a Russian name has an empty one, which an empty search would otherwise match.
    if (wanted.IsEmpty()) return nullptr;
    for (auto* g = groups.head; g; g = g->next) {
        for (auto* u = g->item->units.head; u; u = u->next) {
            vUnit* unit = u->item;
            if (unit->rus.ToAnsiString() == wanted || unit->name == wanted) {
                lastGroup = g->item;
                return unit;
            }
        }
    }
    return nullptr;
}

// Splits off a prefix first and looks up the whole operand only afterwards. With k as 3 and a unit
// m whose form is "m", "km" becomes "((10^3)*m)". An operand that reads both as prefix plus unit
// and as a unit of its own is taken as the prefixed one. The outer brackets keep the form together
// when it is put after "/" or before "^".
qx vUnitConverter::ReplaceToFundamentals(const qx& operand, vUnit** found) {
    const std::string t = Text(operand);
    vUnit* unit = nullptr;
    // The unit after a prefix form, when t is that form followed by a unit's name.
    auto afterPrefix = [&](const std::string& form) -> vUnit* {
        // At least one character must remain after the prefix, so a prefix alone is not a unit.
        if (form.size() >= t.size() || !StartsWith(t, form)) return nullptr;
        return FindUnit(qx(t.substr(form.size()).c_str()));
    };
    if (t.size() > 1) {
        for (auto* p = prefixes.head; p; p = p->next) {
            const vPreffix& prefix = *p->item;
            const std::string rus = Text(prefix.rus);
            // An empty Russian form would match at the start of any operand and apply the prefix's
            // power to a plain unit.
            unit = rus.empty() ? nullptr : afterPrefix(rus);
            if (!unit) unit = afterPrefix(prefix.name.str());
            if (unit) {
                if (found) *found = unit;
                std::string rewritten = "((10^";
                rewritten.append(std::to_string(prefix.e)).append(")*").append(Text(unit->f)).append(")");
                return qx(rewritten.c_str());
            }
        }
    }
    unit = FindUnit(operand);
    if (found) *found = unit;
    // Numbers take this way out, so factors and exponents in an expression survive the rewriting.
    if (!unit) return qx(t.c_str());
    std::string rewritten = "(";
    rewritten.append(Text(unit->f)).append(")");
    return qx(rewritten.c_str());
}

// With h defined as "3600*s", "km/h^2" becomes "((10^3)*m)/((3600*s)^2)". Empty operands between
// adjacent operators rewrite to nothing, so the brackets of the input are kept in place.
qx vUnitConverter::ConvertUnitSeqToFundamental(const qx& expression) {
    const std::string text = Text(expression);
    if (text.empty()) return qx("");
    const std::vector<Token> tokens = Cut(text);
    auto rewrite = [&](const std::string& operand) { return Text(ReplaceToFundamentals(qx(operand.c_str()), nullptr)); };
    std::string result;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // "/" and "^" are evaluated from left to right at one level, so an operand is
        // bracketed with its exponent: "km/h^2" means km/(h^2).
        const bool signedExponent = i + 2 < tokens.size() && tokens[i + 1].operand.empty() &&
                                    (tokens[i + 1].op == '-' || tokens[i + 1].op == '+');
        // For "s^-1" the sign is the operator after an empty operand, so the exponent lies two
        // tokens on.
        const size_t exponent = signedExponent ? i + 2 : i + 1;
        if (tokens[i].op == '^' && !tokens[i].operand.empty() && exponent < tokens.size() &&
            !tokens[exponent].operand.empty()) {
            result.append("(").append(rewrite(tokens[i].operand)).append("^");
            if (signedExponent) result += tokens[i + 1].op;
            result.append(rewrite(tokens[exponent].operand)).append(")");
            // Skips the tokens already written; the operator appended below is then the one that
            // follows the exponent.
            i = exponent;
        } else {
            result += rewrite(tokens[i].operand);
        }
        if (tokens[i].op) result += tokens[i].op;
    }
    return qx(result.c_str());
}

// GenerateCoeff gives values to these names alone, so a fundamental symbol used in a unit's form
// must itself be defined as a unit to be known there.
void vUnitConverter::CreateListOfUnits(FOBJLIST<qx>& list) {
    for (auto* g = groups.head; g; g = g->next) {
        for (auto* u = g->item->units.head; u; u = u->next) {
            list.AddCopy(u->item->rus);
            list.AddCopy(qx(u->item->name));
        }
    }
}

// For "km/h" to "m/s" the statement is "__coefficient=(((10^3)*m)/(3600*s))/((m)/(s));". With
// every name equal to 1 this is 1000/3600, about 0.2778.
double vUnitConverter::GenerateCoeff(const qx& from, const qx& to) {
    // Scale factors between degrees Celsius and Fahrenheit, without the offset.
    if (from == "C" && to == "F") return 1.8;
    if (from == "F" && to == "C") return 0.5555555555555556;
    errorFlag = false;
    auto side = [&](const qx& expression) {
        const qx bracketed = expression == kKgfPerSquareCm ? qx(kKgfPerSquareCmBracketed) : expression;
        const qx trimmed = ConvertUnitSeqToFundamental(bracketed).Trim(" ", true, true);
        // An empty side counts as the plain number 1, which keeps the quotient well formed.
        return trimmed.IsEmpty() ? std::string("1") : Text(trimmed);
    };
    const std::string fromSide = side(from);
    const std::string toSide = side(to);

    // A new engine for each call keeps variables and errors of earlier conversions out of this
    // one.
    ResourceManager engine;
    FOBJLIST<qx> names;
    CreateListOfUnits(names);
    // Every name stands for 1; the engine's table takes two names per unit up to its
    // capacity, and the names beyond it stay unknown.
    for (auto* n = names.head; n; n = n->next) {
        VARCONTAINER one(1.0L);
        one.SetName(n->item->ToAnsiString());
        engine.CreateNewVar(one);
    }
    const std::string statement = std::string(kCoefficient) + "=(" + fromSide + ")/(" + toSide + ");";
    // Stored before the run, so the text can still be inspected if evaluation throws.
    lastStatement = statement.c_str();
    engine.ParseSource(AnsiString(statement), false);

    // The number itself: its text form keeps nine decimals only.
    VARCONTAINER result;
    // A negative result means the statement never created the variable. errorFlag is set from the
    // engine's errors separately, so it can be true even when a number is returned.
    const bool exists = engine.GetNumValueByName(kCoefficient, result) >= 0;
    errorFlag = engine.errorList.GetCount() > 0;
    if (!exists) return 0;
    if (result.kind == meNumber) return static_cast<double>(result.value);
    AnsiString text;
    result.GetTextValue(text, "");
    return static_cast<double>(atoN(text));
}

bool vUnitConverter::IsUnitExprValid(const qx& expression) {
    try {
        // Twice an expression over itself must be 2, and the exact comparison holds because
        // doubling adds no rounding error. The call overwrites errorFlag and lastStatement like
        // any other conversion.
        return GenerateCoeff("(" + expression + ")*2", expression) == 2;
    } catch (...) {
        return false;
    }
}
