/*
 * Maps exactly the given number of bytes in place through the Windows-1251 case functions, so a
 * zero byte does not end the conversion.
 */
#include "char_case.h"

#include "platform/text/codepage.h"

namespace {

DWORD Convert(LPSTR text, DWORD length, char (*convert)(char)) {
    if (text == nullptr) return 0;
    for (DWORD i = 0; i < length; ++i) text[i] = convert(text[i]);
    return length;
}

}  // namespace

DWORD CharLowerBuffA(LPSTR text, DWORD length) { return Convert(text, length, cp1251::ToLower); }
DWORD CharUpperBuffA(LPSTR text, DWORD length) { return Convert(text, length, cp1251::ToUpper); }
