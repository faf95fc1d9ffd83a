#pragma once
// The name of the computer and its IPv4 addresses, as two texts.
//
// Threads: the caller's; the call blocks while the name is resolved.
#include <cstdint>
#include <vector>

#include "platform/vcl/core/ansi_string.h"
#include "platform/win/system/win_types.h"

// The sockets calls the lookup needs, in the form the Windows sockets layer offers them.
class HostSockets {
public:
    virtual ~HostSockets() = default;
    // 0 when the layer is ready for the version asked for.
    virtual int Startup(WORD version) = 0;
    virtual int Cleanup() = 0;
    // 0 when the name (zero-terminated) fits the buffer.
    virtual int GetHostName(char* buffer, int size) = 0;
    // The host's IPv4 addresses in network byte order, in the order of its entry; false when
    // the name has no entry.
    virtual bool GetHostByName(const char* name, std::vector<uint32_t>& addresses) = 0;
    virtual uint32_t NetToHost(uint32_t address) = 0;
};

// The operating system's resolver.
HostSockets& SystemHostSockets();

// The most addresses reported.
constexpr int kMaxHostAddresses = 6;
// Between two addresses of the address text.
constexpr const char* kHostAddressSeparator = ";";

// hostName: the computer's name with a to z in upper case; address: its addresses in
// dotted decimal form, an empty text for an entry without addresses. Each is "-" when it
// could not be found.
void DetermineMachine(AnsiString& hostName, AnsiString& address);
// The same through a given layer; null stands for a computer without a network layer.
void DetermineMachine(AnsiString& hostName, AnsiString& address, HostSockets* sockets);
