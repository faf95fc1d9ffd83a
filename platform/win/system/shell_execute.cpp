/*
 * Opens an address by starting one program with that address as its single argument. The verb is
 * checked first, then the address is picked out of the file or the parameters, and the outcome is
 * returned as a small integer in handle form.
 */
#include "shell_execute.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/codepage.h"
#include "process_start.h"

namespace {

constexpr INT kStarted = 33;

std::string& Opener() {
    static std::string opener = "xdg-open";
    return opener;
}

HINSTANCE Result(INT code) { return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(code)); }

bool IsFileBrowser(std::string_view file) {
    return cp1251::EqualNoCase(file, "explorer") || cp1251::EqualNoCase(file, "explorer.exe");
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
    if (operation && *operation && !cp1251::EqualNoCase(operation, "open")) return Result(SE_ERR_NOASSOC);
    const std::string_view fileText = file ? file : "";
    const std::string_view parameterText = parameters ? parameters : "";
    std::string_view address = fileText;
    if (IsFileBrowser(fileText)) address = parameterText;
    else if (!parameterText.empty()) return Result(SE_ERR_NOASSOC);
    if (address.empty() || address.front() == '-') return Result(SE_ERR_FNF);
    return Result(StartProgram({Opener(), std::string(address)}) ? kStarted : SE_ERR_FNF);
}

void SetAddressOpenerForTests(const char* program) { Opener() = program && *program ? program : "xdg-open"; }
