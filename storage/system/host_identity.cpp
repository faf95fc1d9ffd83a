/*
 * Finds the computer's name and IPv4 addresses by asking a HostSockets layer in a fixed order:
 * start it, get the name, resolve that name, then turn each address into text. Both results start
 * as "-" and are replaced one after the other, so a step that fails leaves what the earlier steps
 * found. The POSIX layer used by default is one shared object that keeps no state between calls.
 */
#include "host_identity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// The sockets version asked for: 1.1.
constexpr WORD kSocketsVersion = 0x0101;
// The name buffer's size.
constexpr int kHostNameSize = 100;

// The POSIX calls need no set-up, so Startup and Cleanup just report success, whatever version is
// asked for.
class PosixHostSockets : public HostSockets {
public:
    int Startup(WORD) override { return 0; }
    int Cleanup() override { return 0; }
    int GetHostName(char* buffer, int size) override {
        if (size <= 0 || ::gethostname(buffer, static_cast<size_t>(size)) != 0) return -1;
        // gethostname need not write a terminating zero when it cuts a long name, so the last byte
        // is forced to zero.
        buffer[size - 1] = 0;
        return 0;
    }
    bool GetHostByName(const char* name, std::vector<uint32_t>& addresses) override {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        // Without a socket type getaddrinfo may list the same address once per kind of socket,
        // which would repeat it in the result.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return false;
        for (const addrinfo* entry = found; entry; entry = entry->ai_next)
            if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
                addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        ::freeaddrinfo(found);
        return true;
    }
    uint32_t NetToHost(uint32_t address) override { return ntohl(address); }
};

// Takes host byte order, highest byte first: 0xC0A80105 gives 192.168.1.5.
AnsiString DottedDecimal(uint32_t address) {
    return AnsiString(std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
                      std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF));
}

}  // namespace

HostSockets& SystemHostSockets() {
    static PosixHostSockets sockets;
    return sockets;
}

void DetermineMachine(AnsiString& hostName, AnsiString& address) {
    DetermineMachine(hostName, address, &SystemHostSockets());
}

void DetermineMachine(AnsiString& hostName, AnsiString& address, HostSockets* sockets) {
    hostName = "-";
    address = "-";
    if (!sockets || sockets->Startup(kSocketsVersion) != 0) return;
    char name[kHostNameSize] = {};
    if (sockets->GetHostName(name, kHostNameSize) != 0 || name[0] == 0) return;
    name[kHostNameSize - 1] = 0;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hostName = AnsiString(upper);
    std::vector<uint32_t> addresses;
    // The name is resolved as the layer gave it, not in upper case; on failure hostName is already
    // set and address stays "-".
    if (!sockets->GetHostByName(name, addresses)) return;
    address = "";
    for (size_t i = 0; i < addresses.size() && i < static_cast<size_t>(kMaxHostAddresses); ++i) {
        if (i > 0) address += kHostAddressSeparator;
        address += DottedDecimal(sockets->NetToHost(addresses[i]));
    }
    sockets->Cleanup();
}
