// The MX lookup: a datagram query to each DNS server the system knows (then a public one)
// until one names the domain's mail exchanger.
#include <winsock2.h>

#include "crash/VelkorDns.h"
#include "crash/VelkorMail_win.h"
#include "crash/VelkorSmtp_win.h"

#include <iptypes.h>
#include <windows.h>

namespace {

// Asked last, after the system's own servers.
constexpr const char* kFallbackServer = "8.8.8.8";

std::vector<std::string> GServers; // set by tests; empty: the system's
uint16_t GPort = VelkorDnsPort;

// The servers of "GetNetworkParams": the first listed, then the rest, without 0.0.0.0.
std::vector<std::string> SystemServers() {
    std::vector<std::string> out;
    HMODULE lib = LoadLibraryA("IPHLPAPI.DLL");
    if (!lib) return out;
    using TGetNetworkParams = DWORD(WINAPI*)(PFIXED_INFO, PULONG);
    auto get = reinterpret_cast<TGetNetworkParams>(reinterpret_cast<void*>(GetProcAddress(lib, "GetNetworkParams")));
    if (get) {
        ULONG size = 0;
        if (get(nullptr, &size) == ERROR_BUFFER_OVERFLOW && size >= sizeof(FIXED_INFO)) {
            std::vector<uint8_t> buffer(size);
            auto* info = reinterpret_cast<FIXED_INFO*>(buffer.data());
            if (get(info, &size) == ERROR_SUCCESS) {
                // The list lives in the buffer; a bounded walk in case it is damaged.
                int guard = 0;
                for (IP_ADDR_STRING* a = &info->DnsServerList; a && guard < 64; a = a->Next, ++guard) {
                    std::string address(a->IpAddress.String, strnlen(a->IpAddress.String, sizeof a->IpAddress.String));
                    if (!address.empty() && address != "0.0.0.0") out.push_back(address);
                }
            }
        }
    }
    FreeLibrary(lib);
    return out;
}

// One server's answer; empty when it names no exchanger in time.
std::string Ask(const std::string& server, uint16_t port, const std::vector<uint8_t>& query, uint32_t timeoutMs) {
    TVelkorClientSocket socket(server, timeoutMs, false, port);
    socket.Connect();
    socket.Send(reinterpret_cast<const char*>(query.data()), query.size());
    const uint64_t start = socket.NowMs();
    // Datagrams that answer something else (an earlier, late query) are passed over.
    for (uint64_t spent = 0; spent < timeoutMs; spent = socket.NowMs() - start) {
        std::string packet = socket.Receive(uint32_t(timeoutMs - spent));
        if (packet.empty()) continue;
        std::string mx = VelkorMxAnswer(reinterpret_cast<const uint8_t*>(packet.data()), packet.size());
        if (!mx.empty()) return mx;
    }
    return {};
}

} // namespace

void VelkorSetDnsServers(const std::vector<std::string>& servers, uint16_t port) {
    GServers = servers;
    GPort = servers.empty() ? VelkorDnsPort : port;
}

std::string VelkorMxLookup(const std::string& address, uint32_t timeoutMs) {
    const std::string domain = VelkorMailDomain(address);
    std::vector<uint8_t> query;
    if (VelkorMxQuery(domain, query)) {
        std::vector<std::string> servers = GServers;
        uint16_t port = GPort;
        if (servers.empty()) {
            servers = SystemServers();
            servers.push_back(kFallbackServer);
        }
        for (const auto& server : servers) {
            try {
                std::string mx = Ask(server, port, query, timeoutMs);
                if (!mx.empty()) return mx;
            } catch (const EVelkorSocketError&) {
                // The next server.
            }
        }
    }
    throw EVelkorSocketError("Cannot resolve the \"" + domain + "\" MX record.");
}
