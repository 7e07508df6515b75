// Servers of the mail tests on 127.0.0.1, each on a port the system picks: an SMTP server
// that records every session and a DNS responder that names 127.0.0.1 as the mail
// exchanger of every domain. Every wait is bounded; both stop with their object.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

inline SOCKET BoundSocket(int type, uint16_t& port) {
    SOCKET s = socket(AF_INET, type, type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    a.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return s;
}

// Waits up to ms for data, or for a pending connection on a listening socket. It gives false on
// timeout or error. Winsock ignores select's first argument.
inline bool Readable(SOCKET s, int ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // For example, 1500 ms becomes {1 s, 500000 us}.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &tv) > 0;
}

// What the server saw of one connection.
struct TSmtpSession {
    std::vector<std::string> Commands; // lines from the client, without CR LF
    std::vector<std::string> Messages; // DATA contents, dot-stuffing undone, without the final "."
};

class TLocalSmtpServer {
public:
    // Each server makes its own WSAStartup call and its matching WSACleanup, so two servers can
    // live side by side.
    TLocalSmtpServer() {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
        FListen = BoundSocket(SOCK_STREAM, Port);
        listen(FListen, 4);
        FThread = std::thread([this] { Run(); });
    }
    // The server thread checks FStop at least every 50 ms between reads, so join returns soon
    // after, even in the middle of a session.
    ~TLocalSmtpServer() {
        FStop = true;
        FThread.join();
        closesocket(FListen);
        WSACleanup();
    }
    // Set before the server thread starts; this is the port the client under test connects to.
    uint16_t Port = 0;
    // Compared with the exact text between the angle brackets of RCPT TO. These two fields are
    // read by the server thread without the lock, so they must be set before a client connects.
    std::vector<std::string> Reject;     // recipients answered with 550
    std::function<void()> BeforeQueued; // runs before the reply to the message

    // Returns a copy under the lock, because the server thread appends to the list. A session
    // shows up only after its connection has closed.
    std::vector<TSmtpSession> Sessions() {
        std::lock_guard<std::mutex> lock(FLock);
        return FSessions;
    }
    // Until `count` sessions have ended, at most `ms`.
    bool WaitSessions(size_t count, DWORD ms) {
        // Polls every 10 ms. The unsigned DWORD subtraction stays correct across a GetTickCount
        // wraparound, and the final check catches a session that ends right at the deadline.
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(10))
            if (Sessions().size() >= count) return true;
        return Sessions().size() >= count;
    }

private:
    // Connections are served one after another on this thread. A second client waits in the listen
    // backlog until the current session ends.
    void Run() {
        while (!FStop) {
            if (!Readable(FListen, 50)) continue;
            SOCKET c = accept(FListen, nullptr, nullptr);
            if (c == INVALID_SOCKET) continue;
            TSmtpSession s = Serve(c);
            closesocket(c);
            std::lock_guard<std::mutex> lock(FLock);
            FSessions.push_back(s);
        }
    }
    static void Say(SOCKET c, const std::string& text) { send(c, text.data(), int(text.size()), 0); }

    // Received bytes collect in `in`, because one recv may hold part of a line or several lines.
    // The loop below takes out every complete line or message before reading more.
    TSmtpSession Serve(SOCKET c) {
        TSmtpSession s;
        Say(c, "220 zint test server\r\n");
        std::string in;
        bool data = false;
        int auth = 0;
        char buf[8192];
        // A session ends when the client closes, after 60 s, or on stop.
        for (DWORD start = GetTickCount(); !FStop && GetTickCount() - start < 60000;) {
            if (!Readable(c, 50)) continue;
            int n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break; // the client closed
            in.append(buf, size_t(n));
            for (;;) {
                if (data) {
                    // In DATA mode the message ends at CR LF . CR LF. The kept text keeps the last
                    // line's CR LF (end + 2), and all 5 terminator bytes are removed from the
                    // buffer.
                    size_t end = in.find("\r\n.\r\n");
                    if (end == std::string::npos) break;
                    std::string m = in.substr(0, end + 2), plain;
                    in.erase(0, end + 5);
                    for (size_t i = 0; i < m.size(); ++i) {
                        // Drops a dot at the start of any line, which turns the client's stuffed
                        // ..x back into .x.
                        if (m[i] == '.' && (i == 0 || m[i - 1] == '\n')) continue;
                        plain += m[i];
                    }
                    s.Messages.push_back(plain);
                    data = false;
                    // Runs on the server thread before the client learns that the message was
                    // accepted.
                    if (BeforeQueued) BeforeQueued();
                    Say(c, "250 queued\r\n");
                    continue;
                }
                size_t eol = in.find("\r\n");
                if (eol == std::string::npos) break;
                std::string line = in.substr(0, eol);
                in.erase(0, eol + 2);
                s.Commands.push_back(line);
                // A verb matches as a case-insensitive prefix of the line.
                auto is = [&](const char* verb) { return _strnicmp(line.c_str(), verb, strlen(verb)) == 0; };
                // After AUTH LOGIN the next two lines are taken as credentials and accepted
                // without any check. They were already recorded in Commands like any other line.
                if (auth == 1) {
                    auth = 2;
                    Say(c, "334 UGFzc3dvcmQ6\r\n");
                } else if (auth == 2) {
                    auth = 0;
                    Say(c, "235 accepted\r\n");
                } else if (is("EHLO")) {
                    Say(c, "250-zint test server\r\n250-AUTH LOGIN\r\n250 SIZE 10000000\r\n");
                } else if (is("AUTH LOGIN")) {
                    auth = 1;
                    Say(c, "334 VXNlcm5hbWU6\r\n");
                } else if (is("RCPT TO:")) {
                    bool rejected = false;
                    for (const auto& r : Reject) rejected |= line.find("<" + r + ">") != std::string::npos;
                    Say(c, rejected ? "550 no such user\r\n" : "250 ok\r\n");
                } else if (is("DATA")) {
                    data = true;
                    Say(c, "354 go ahead\r\n");
                } else if (is("QUIT")) {
                    // QUIT does not end the session here; the loop goes on until the client closes
                    // or time runs out.
                    Say(c, "221 bye\r\n");
                } else {
                    // Every other command, MAIL FROM included, gets 250.
                    Say(c, "250 ok\r\n");
                }
            }
        }
        return s;
    }

    SOCKET FListen = INVALID_SOCKET;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::mutex FLock;
    std::vector<TSmtpSession> FSessions;
};

// Answers every DNS question on one loopback UDP socket from its own thread, and records each
// question's name.
class TLocalDnsServer {
public:
    TLocalDnsServer() {
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
        FSocket = BoundSocket(SOCK_DGRAM, Port);
        FThread = std::thread([this] { Run(); });
    }
    ~TLocalDnsServer() {
        FStop = true;
        FThread.join();
        closesocket(FSocket);
        WSACleanup();
    }
    uint16_t Port = 0;
    // Returns a copy under the lock, in the order the questions arrived.
    std::vector<std::string> Questions() {
        std::lock_guard<std::mutex> lock(FLock);
        return FQuestions;
    }

private:
    void Run() {
        while (!FStop) {
            if (!Readable(FSocket, 50)) continue;
            unsigned char q[512];
            sockaddr_in from{};
            int len = sizeof from;
            int n = recvfrom(FSocket, reinterpret_cast<char*>(q), sizeof q, 0, reinterpret_cast<sockaddr*>(&from), &len);
            // 17 bytes is the 12-byte header plus the smallest question: a zero name byte and four
            // bytes of type and class.
            if (n < 17) continue;
            std::string name;
            size_t at = 12;
            // Joins length-prefixed labels with dots. It stops at the zero byte, or where a label
            // would run past the end of the datagram.
            while (at < size_t(n) && q[at] && at + 1 + q[at] <= size_t(n)) {
                if (!name.empty()) name += '.';
                name.append(reinterpret_cast<char*>(q + at + 1), q[at]);
                at += 1 + q[at];
            }
            at += 5; // zero byte, type, class
            // A question cut off before its type and class is dropped without a reply.
            if (at > size_t(n)) continue;
            {
                std::lock_guard<std::mutex> lock(FLock);
                FQuestions.push_back(name);
            }
            // A stray datagram first (another identifier), then the answer.
            std::string a(reinterpret_cast<char*>(q), at);
            a[2] = char(0x81);
            a[3] = char(0x80);
            a[7] = 1;
            std::string stray = a;
            // Changing the first byte changes the identifier. A client that matches replies by
            // identifier must skip this one and wait for the next.
            stray[0] = 'Z';
            const unsigned char rr[] = {0xC0, 12, 0, 15, 0, 1, 0, 0, 1, 0, 0, 13, 0, 10,
                                        3, '1', '2', '7', 1, '0', 1, '0', 1, '1', 0};
            a.append(reinterpret_cast<const char*>(rr), sizeof rr);
            stray.append(reinterpret_cast<const char*>(rr), sizeof rr);
            // Sent in this order on purpose, so the mismatched reply always arrives first.
            sendto(FSocket, stray.data(), int(stray.size()), 0, reinterpret_cast<sockaddr*>(&from), len);
            sendto(FSocket, a.data(), int(a.size()), 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    }
    SOCKET FSocket = INVALID_SOCKET;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::mutex FLock;
    std::vector<std::string> FQuestions;
};

} // namespace mailtest
