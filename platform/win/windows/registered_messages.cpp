// Registered window messages: one process-wide table of names and ids.
#include <map>
#include <mutex>
#include <string>

#include "window_table.h"
#include "windows_model.h"

namespace {

struct RegisteredMessages {
    std::mutex mutex;
    std::map<std::string, UINT> ids;   // by Windows-1251 lower-case name
    UINT next = REGISTERED_MESSAGE_FIRST;
};

// Never destroyed: other threads may still register and send while the process ends.
RegisteredMessages& Registered() {
    static RegisteredMessages* const table = new RegisteredMessages;
    return *table;
}

}  // namespace

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name) return 0;
    const std::string folded = win_internal::FoldName(name);
    RegisteredMessages& table = Registered();
    std::lock_guard lock(table.mutex);
    if (auto it = table.ids.find(folded); it != table.ids.end()) return it->second;
    if (table.next > REGISTERED_MESSAGE_LAST) return 0;
    table.ids.emplace(folded, table.next);
    return table.next++;
}
