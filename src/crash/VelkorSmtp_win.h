// The small blocking client socket under the report's mailing: Winsock, IPv4, stream or
// datagram, every wait bounded. Win32 only.
#pragma once

#include "crash/VelkorSmtp.h"

#include <cstdint>
#include <string>

class TVelkorClientSocket : public TVelkorSmtpLink {
public:
    // Starts the socket library (version 1.1); `timeoutMs` bounds connecting and sending.
    TVelkorClientSocket(const std::string& host, uint32_t timeoutMs, bool stream, uint16_t port);
    ~TVelkorClientSocket() override;
    TVelkorClientSocket(const TVelkorClientSocket&) = delete;
    TVelkorClientSocket& operator=(const TVelkorClientSocket&) = delete;

    // Resolves the host (a dotted address or a name), connects and starts the socket log.
    virtual void Connect();
    virtual void Disconnect();
    bool Connected() const { return FConnected; }

    void Send(const char* data, size_t size) override;
    void SendText(const std::string& text) { Send(text.data(), text.size()); }
    // What arrives within `timeoutMs`: a stream socket hands out everything pending, a
    // datagram socket one datagram.
    std::string Receive(uint32_t timeoutMs) override;
    // Whatever is pending now, and what follows within a second of it.
    std::string ReceiveAvailable();
    uint64_t NowMs() override;
    // "Connected to a.b.c.d port n": the start of the socket log the SMTP client keeps.
    std::string ConnectionLine() const override { return FConnectionLine; }

private:
    [[noreturn]] void Fail(const char* format, int error);
    std::string FHost;
    uint32_t FTimeout;
    bool FStream;
    uint16_t FPort;
    uintptr_t FSocket;
    bool FConnected = false;
    bool FStarted = false;
    std::string FConnectionLine;
};

// The SMTP session of one recipient, on a connected stream socket.
std::unique_ptr<TVelkorSmtpLink> VelkorConnectSmtp(const std::string& host, uint16_t port, uint32_t timeoutMs);

// The system's text of a socket or system error.
std::string VelkorErrorText(int error);
