/*
 * Works on an object's published properties through the run-time type information from
 * GetPropList. Reading gives two parallel lists, and writing takes such a pair back, matching by
 * name rather than by position. vChangeProps instead walks a whole ownership tree, handing one
 * property's text to a callback.
 */
#include "text_properties.h"

#include <cstring>
#include <vector>

bool GetPropertyList(TObject* object, PPropInfo*& props, int& count) {
    const std::vector<PPropInfo> list = GetPropList(object);
    count = static_cast<int>(list.size());
    // The extra slot is never filled, so count is the only bound; the array needs freeing even
    // when the answer is false.
    props = new PPropInfo[list.size() + 1];
    for (std::size_t i = 0; i < list.size(); ++i) props[i] = list[i];
    return count != 0;
}

void GetObjTxtProps(TObject* object, FOBJLIST<qx>& names, FOBJLIST<qx>& values) {
    names.DeleteAll();
    values.DeleteAll();
    for (PPropInfo info : GetPropList(object)) {
        if (!IsStringKind(info->Kind)) continue;
        names.Append(new qx(info->Name));
        values.Append(new qx(GetPropValue(object, info)));
    }
}

void SetObjTxtProps(TObject* object, FOBJLIST<qx>& names, FOBJLIST<qx>& values) {
    const std::vector<PPropInfo> list = GetPropList(object);
    for (int32_t i = 0; i < names.count; ++i) {
        const qx* name = names[i];
        const qx* value = values[i];
        if (!name || !value) continue;
        AnsiString text = value->ToAnsiString();
        // AnsiString counts characters from 1: in "a~b" the change falls at k = 2.
        for (int k = 1; k <= text.Length(); ++k)
            if (text[k] == '~') text[k] = '\n';
        for (PPropInfo info : list)
            if (IsStringKind(info->Kind) && std::strcmp(info->Name, name->c_str()) == 0) SetPropValue(object, info, text);
    }
}

PPropInfo HasProperty(TObject* object, const AnsiString& name) { return GetPropInfo(object, name); }

void vChangeProps::Process(TComponent* owner) {
    if (!owner) return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (PPropInfo info = HasProperty(component, PropName)) {
            AnsiString text = GetPropValue(component, info);
            if (OnChangeProp && OnChangeProp(text)) SetPropValue(component, info, text);
        }
        // Stands outside the test above, so what a component owns is visited even when it lacks
        // PropName itself.
        Process(component);
    }
}
