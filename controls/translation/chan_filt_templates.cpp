/*
 * Turns a component tree into nested text: an opening name line, property=value lines, the blocks
 * of owned components, a closing name line. StoreRender prepares the file's text and clears
 * Indent, then StoreItemsValues recurses, using Indent both as left margin and as the mark of
 * depth. Each child builds its block in a text of its own, which the parent then takes in.
 */
#include "chan_filt.h"

#include <string>
#include "line_text.h"
#include "text_properties.h"
#include "platform/vcl/files_and_dates/file_utils.h"
#include "platform/vcl/forms/forms.h"

// The template writer: a form's current texts as a component block.

void vChanFilt::StoreRender(TComponent* form, const AnsiString& fileName, bool append) {
    if (!IsBareFileName(fileName)) return;
    const AnsiString file = FileIn(fileName + ".txt");
    qx text("");
    if (append) {
        text.LoadTextFile(file, -1);
        if (text.count == 0) text = "";
    } else {
        DeleteFile(file);
    }
    Indent = "";
    StoreItemsValues(form, text, true);
    text += "\n//------------------------------------------\n";
    WriteText(file, LineText(&text));
}

bool vChanFilt::StoreItemsValues(TComponent* component, qx& text, bool recurse) {
    if (!component) return false;
    // An empty Indent marks the root, so a form met below it is left out with all it owns.
    if (component->InheritsFrom<TCustomForm>() && !Indent.IsEmpty()) return false;
    if (component->Name().IsEmpty()) return false;
    FOBJLIST<qx> names, values;
    GetObjTxtProps(component, names, values);
    const std::string indent = LineText(&Indent), name = component->Name().str();
    std::string block = indent + "<" + name + ">\n";
    int written = 0;
    for (int32_t p = 0; p < names.count; ++p) {
        const std::string property = LineText(names[p]), value = LineText(values[p]);
        // Name is skipped because the tag lines already carry it.
        if (property == "Name" || value.empty()) continue;
        block += indent + " " + property + "=" + value + "\n";
        ++written;
    }
    if (recurse) {
        for (int c = 0; c < component->ComponentCount(); ++c) {
            Indent += " ";
            qx child("");
            if (StoreItemsValues(component->Components(c), child, true)) {
                block += LineText(&child);
                ++written;
            }
            Indent.SetLength(Indent.GetLength() - 1, ' ');
        }
    }
    block += indent + "</" + name + ">\n";
    // A stored child also raises written, so a component without texts still frames its
    // children's; with neither, text stays untouched.
    if (written == 0) return false;
    if (text.count == 0) text = "";
    text += block.c_str();
    return true;
}

