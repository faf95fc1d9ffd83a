/*
 * Splits a copy of the text and returns the indexed field by value.
 */
#include "text_field.h"

#include "foundation/obj_list.h"

qx GetTextField(const qx& text, int32_t index, char separator) {
    qx whole(text);
    FOBJLIST<qx> fields;
    whole.Split(fields, separator, true);
    const qx* field = fields[index];
    return field ? *field : qx("");
}
