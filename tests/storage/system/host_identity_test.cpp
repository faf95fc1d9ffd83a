/*
 * Checks how the computer's name and addresses are turned into two texts, with a dash for what
 * cannot be found. A scripted layer stands in for the sockets, so failures and address lists can
 * be chosen freely and the calls made on it can be read back. The last test uses the system's own
 * layer instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "storage/system/host_identity.h"

namespace {

// A scripted sockets layer: addresses are given in host order and stored in network order.
class FakeSockets : public HostSockets {
public:
    int startup = 0;
    const char* hostName = "studio-pc";
    bool hasEntry = true;
    std::vector<uint32_t> addresses;
    std::string lookedUp;
    int cleanups = 0;

    // Startup succeeds just for version 0x0101, so a caller asking for another one sees a failure.
    int Startup(WORD version) override { return version == 0x0101 ? startup : -1; }
    int Cleanup() override { return ++cleanups, 0; }
    int GetHostName(char* buffer, int size) override {
        // A name as long as the buffer is refused too, since its ending zero would not fit.
        if (static_cast<int>(std::strlen(hostName)) >= size) return -1;
        std::strcpy(buffer, hostName);
        return 0;
    }
    bool GetHostByName(const char* name, std::vector<uint32_t>& found) override {
        lookedUp = name;
        for (uint32_t a : addresses) found.push_back(__builtin_bswap32(a));
        return hasEntry;
    }
    uint32_t NetToHost(uint32_t address) override { return __builtin_bswap32(address); }
};

struct Identity {
    std::string host;
    std::string address;
};

Identity Determine(HostSockets* sockets) {
    // Both texts start filled, so a result left unwritten would show up as "old".
    AnsiString host("old"), address("old");
    DetermineMachine(host, address, sockets);
    return {host.str(), address.str()};
}

TEST(DetermineMachine, WithoutANetworkLayerBothAreDashes) {
    const Identity none = Determine(nullptr);
    EXPECT_EQ(none.host, "-");
    EXPECT_EQ(none.address, "-");
    FakeSockets failing;
    failing.startup = 10091;
    EXPECT_EQ(Determine(&failing).host, "-");
}

TEST(DetermineMachine, NameInUpperCaseAndAddressesInDottedForm) {
    FakeSockets sockets;
    sockets.hasEntry = false;
    Identity id = Determine(&sockets);
    EXPECT_EQ(id.host, "STUDIO-PC");
    EXPECT_EQ(id.address, "-");
    EXPECT_EQ(sockets.lookedUp, "studio-pc");
    EXPECT_EQ(sockets.cleanups, 0);

    sockets.hasEntry = true;
    // An entry without addresses gives an empty text, while a missing entry gives the dash.
    EXPECT_EQ(Determine(&sockets).address, "");
    sockets.addresses = {0xC0A80114u};
    EXPECT_EQ(Determine(&sockets).address, "192.168.1.20");
    // Seven addresses go in and six come out; the list is cut there.
    sockets.addresses = {0x0A000001u, 0x0A000002u, 0x0A000003u, 0x0A000004u, 0x0A000005u, 0x0A000006u, 0x0A000007u};
    EXPECT_EQ(Determine(&sockets).address, "10.0.0.1;10.0.0.2;10.0.0.3;10.0.0.4;10.0.0.5;10.0.0.6");
    // Cleanup ran once for each of the three lookups that found an entry, and not for the first
    // one, which found none.
    EXPECT_EQ(sockets.cleanups, 3);
}

TEST(DetermineMachine, AnEmptyOrOverlongNameIsNotFound) {
    FakeSockets sockets;
    sockets.hostName = "";
    EXPECT_EQ(Determine(&sockets).host, "-");
    // The fake keeps a bare pointer to the name, so this string has to outlive the call.
    const std::string longName(100, 'x');
    sockets.hostName = longName.c_str();
    EXPECT_EQ(Determine(&sockets).host, "-");
}

TEST(DetermineMachine, TheSystemLayerNamesThisComputerAndReadsAddresses) {
    HostSockets& sockets = SystemHostSockets();
    char name[100];
    ASSERT_EQ(sockets.GetHostName(name, sizeof name), 0);
    EXPECT_NE(name[0], 0);
    // A numeric name needs no name service.
    std::vector<uint32_t> addresses;
    ASSERT_TRUE(sockets.GetHostByName("127.0.0.1", addresses));
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(sockets.NetToHost(addresses[0]), 0x7F000001u);
}

}  // namespace
