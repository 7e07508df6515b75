// Winsock must come before <windows.h>.
#include <winsock2.h>

#include "crash/VelkorSmtp_win.h"

#include "crash/VelkorLogInternal_win.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// 1 ready, 0 not yet, -1 failed.
int WaitSlice(SOCKET s, bool write, uint32_t ms) {
    // The socket also goes in the exceptional set, where Winsock reports a failed non-blocking
    // connect; Winsock ignores the first argument of select.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    timeval tv{long(ms / 1000), long((ms % 1000) * 1000)};
    int n = select(0, write ? nullptr : &set, write ? &set : nullptr, &failed, &tv);
    if (n < 0 || FD_ISSET(s, &failed)) return -1;
    return n > 0 && FD_ISSET(s, &set) ? 1 : 0;
}

// One wait on the socket; true when it became ready within `ms`. The wait goes in short
// slices, each telling the report that it is alive (a wait on the network is no stall).
bool WaitReady(SOCKET s, bool write, uint32_t ms) {
    for (;;) {
        // Slices are at most 500 ms; e.g. 1200 ms waits 500, 500 and 200 and then returns false,
        // while 0 ms polls once.
        uint32_t slice = ms < 500 ? ms : 500;
        int ready = WaitSlice(s, write, slice);
        velkor::ReportProgress();
        if (ready != 0) return ready > 0;
        if (ms == slice) return false;
        ms -= slice;
    }
}

bool WouldBlock(int e) { return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS; }

} // namespace

std::string VelkorErrorText(int error) {
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, DWORD(error), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    // Without a system text the error number is used; trailing line ends, spaces and periods are
    // cut so the text sits cleanly inside quotes.
    std::string out = n && text ? std::string(text, n) : "Error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out;
}

TVelkorClientSocket::TVelkorClientSocket(const std::string& host, uint32_t timeoutMs, bool stream, uint16_t port)
    : FHost(host), FTimeout(timeoutMs), FStream(stream), FPort(port), FSocket(uintptr_t(INVALID_SOCKET)) {
    WSADATA data;
    // Startup counts only once it has succeeded, so the destructor's WSACleanup stays paired with
    // it.
    int rc = WSAStartup(MAKEWORD(1, 1), &data);
    if (rc != 0) Fail("Error into WSAStartup: \"%s\"", rc);
    FStarted = true;
}

TVelkorClientSocket::~TVelkorClientSocket() {
    try {
        // Errors while closing are swallowed, since a destructor must not throw.
        if (FConnected || FSocket != uintptr_t(INVALID_SOCKET)) Disconnect();
    } catch (...) {
    }
    if (FStarted) WSACleanup();
}

void TVelkorClientSocket::Fail(const char* format, int error) {
    char head[64];
    // Printing the format with "%s" as its argument leaves a "%s" in place, and the error text
    // replaces it afterwards, so the text is not cut to the 64-byte head.
    std::snprintf(head, sizeof head, format, "%s");
    std::string message = head;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, VelkorErrorText(error));
    // The SMTP client adds the socket log of the whole dialogue.
    throw EVelkorSocketError(message);
}

void TVelkorClientSocket::Connect() {
    if (FConnected) Disconnect();
    SOCKET s = socket(AF_INET, FStream ? SOCK_STREAM : SOCK_DGRAM, FStream ? IPPROTO_TCP : IPPROTO_UDP);
    if (s == INVALID_SOCKET) Fail("Invalid socket: \"%s\".", WSAGetLastError());
    FSocket = uintptr_t(s);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(FPort);
    // A dotted address is used as it stands; the name is looked up only when it does not parse as
    // one, and then only its first IPv4 address is tried.
    to.sin_addr.s_addr = inet_addr(FHost.c_str());
    if (to.sin_addr.s_addr == INADDR_NONE) {
        hostent* h = gethostbyname(FHost.c_str());
        if (!h || h->h_addrtype != AF_INET || !h->h_addr_list || !h->h_addr_list[0]) {
            Disconnect();
            throw EVelkorSocketError("Connection error: \"Cannot resolve the host " + FHost + "\"");
        }
        std::memcpy(&to.sin_addr, h->h_addr_list[0], 4);
    }
    // Connecting waits at most the time-out (a blocking connect to a silent host can
    // hang for minutes); afterwards the socket is blocking again, every wait by select.
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == SOCKET_ERROR) {
        int e = WSAGetLastError();
        if (!WouldBlock(e)) {
            Disconnect();
            Fail("Connection error: \"%s\"", e);
        }
        // When the wait ends with the connect still pending or failed, the reason is read from
        // SO_ERROR; with no reason there, the error is a time-out.
        if (!WaitReady(s, true, FTimeout)) {
            int soError = 0;
            int len = sizeof soError;
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &len);
            Disconnect();
            Fail("Connection error: \"%s\"", soError ? soError : WSAETIMEDOUT);
        }
    }
    u_long blocking = 0;
    ioctlsocket(s, FIONBIO, &blocking);
    FConnected = true;
    // sin_addr is in network order, so its first byte is the first number of the dotted address.
    const auto* b = reinterpret_cast<const uint8_t*>(&to.sin_addr);
    char line[64];
    std::snprintf(line, sizeof line, "Connected to %d.%d.%d.%d port %d\r\n", b[0], b[1], b[2], b[3], FPort);
    FConnectionLine = line;
}

void TVelkorClientSocket::Disconnect() {
    SOCKET s = SOCKET(FSocket);
    // State is cleared before closing, so a failed close that throws still leaves the object
    // disconnected and the destructor does not close the socket again.
    FSocket = uintptr_t(INVALID_SOCKET);
    FConnected = false;
    if (s != INVALID_SOCKET && closesocket(s) == SOCKET_ERROR) Fail("Cannot close the socket: \"%s\"", WSAGetLastError());
}

void TVelkorClientSocket::Send(const char* data, size_t size) {
    SOCKET s = SOCKET(FSocket);
    if (!FConnected) Fail("Error into \"send\": \"%s\"", WSAENOTCONN);
    for (size_t at = 0; at < size;) {
        // Each send first waits for room, bounded by the time-out; a would-block result loops back
        // to that wait, and a partial send continues from where it stopped.
        if (!WaitReady(s, true, FTimeout)) {
            Disconnect();
            throw EVelkorSocketError("Socket timeout.");
        }
        int n = send(s, data + at, int(size - at), 0);
        if (n == SOCKET_ERROR) {
            int e = WSAGetLastError();
            if (WouldBlock(e)) continue;
            Disconnect();
            Fail("Error into \"send\": \"%s\"", e);
        }
        at += size_t(n);
    }
}

std::string TVelkorClientSocket::Receive(uint32_t timeoutMs) {
    SOCKET s = SOCKET(FSocket);
    if (!FConnected) Fail("Error into \"recv\": \"%s\"", WSAENOTCONN);
    std::string out;
    // The wait uses the caller's timeoutMs rather than FTimeout, so the SMTP client can pass what
    // is left of its reply time.
    if (!WaitReady(s, false, timeoutMs)) return out;
    char buffer[4096];
    for (;;) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n == SOCKET_ERROR) {
            int e = WSAGetLastError();
            if (WouldBlock(e)) break;
            Disconnect();
            Fail("Error into \"recv\": \"%s\"", e);
        }
        // A close after some data returns that data; a close with nothing read is reported as a
        // reset.
        if (n == 0) {
            if (!out.empty()) break;
            Disconnect();
            Fail("Error into \"recv\": \"%s\"", WSAECONNRESET);
        }
        out.append(buffer, size_t(n));
        // A datagram socket returns one datagram per call; a stream keeps reading while FIONREAD
        // reports bytes pending, up to the reply cap.
        if (!FStream || out.size() >= VelkorSmtpMaxReply) break;
        u_long pending = 0;
        if (ioctlsocket(s, FIONREAD, &pending) != 0 || pending == 0) break;
    }
    return out;
}

std::string TVelkorClientSocket::ReceiveAvailable() {
    std::string out;
    // The first call only polls, and each later one waits up to a second, so collection ends one
    // second after data stops or at the reply cap.
    for (std::string got = Receive(0); !got.empty(); got = Receive(1000)) {
        out += got;
        if (out.size() >= VelkorSmtpMaxReply) break;
    }
    return out;
}

uint64_t TVelkorClientSocket::NowMs() {
    // Tick differences stay right across the counter's wrap.
    static const DWORD start = GetTickCount();
    // The start is fixed on the first call; the unsigned subtraction gives the elapsed ticks
    // modulo 2^32, which is about 49.7 days.
    return uint64_t(DWORD(GetTickCount() - start));
}

std::unique_ptr<TVelkorSmtpLink> VelkorConnectSmtp(const std::string& host, uint16_t port, uint32_t timeoutMs) {
    // If Connect throws, the unique_ptr destroys the socket, which closes it and cleans up
    // Winsock.
    auto socket = std::make_unique<TVelkorClientSocket>(host, timeoutMs, true, port);
    socket->Connect();
    return socket;
}
