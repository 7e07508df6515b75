// The SMTP dialogue that mails a report, over any stream that can send and receive:
// the Win32 side hands it a Winsock connection, the tests a scripted one. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A socket or SMTP failure; the message carries the socket log.
class EVelkorSocketError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A connected stream.
class TVelkorSmtpLink {
public:
    virtual ~TVelkorSmtpLink() = default;
    // Sends every byte or throws EVelkorSocketError.
    virtual void Send(const char* data, size_t size) = 0;
    // What arrives within `timeoutMs` (as soon as anything has arrived); empty when nothing
    // came in time. Throws EVelkorSocketError on an error or a closed connection.
    virtual std::string Receive(uint32_t timeoutMs) = 0;
    // A monotonic clock in milliseconds.
    virtual uint64_t NowMs() = 0;
    // The first line of the socket log ("Connected to ... port ...").
    virtual std::string ConnectionLine() const { return {}; }
};

// The reply code: the run of decimal digits at the start of a reply; -1 when there is none.
int VelkorSmtpReplyCode(const std::string& reply);
// Whether `text` holds a whole reply: its last line is ended and is not a continuation
// line ("250-...").
bool VelkorSmtpReplyComplete(const std::string& text);

// Longest reply taken from a server (a direct exchanger is anyone's machine).
constexpr size_t VelkorSmtpMaxReply = 64 * 1024;
// Sending goes in pieces of this size, each followed by the progress callback.
constexpr size_t VelkorSmtpPiece = 1024;

using TVelkorSmtpProgress = std::function<void(size_t position, size_t total)>;

class TVelkorClientSMTP {
public:
    TVelkorClientSMTP(TVelkorSmtpLink& link, uint32_t timeoutMs);
    // The server's greeting; expects 220.
    void Greeting();
    // Sends `text` (CR LF added when missing) and reads the reply; true when its code is
    // one of `accepted`, else raises EVelkorSocketError with the socket log.
    bool Command(const std::string& text, const std::vector<int>& accepted, const TVelkorSmtpProgress& progress = {});
    // Everything sent and received, starting with the connection line. A long command
    // (the message) is logged by its start and its size.
    const std::string& Log() const { return FLog; }

private:
    std::string ReadReply();
    void Expect(const std::string& reply, const std::vector<int>& accepted);
    [[noreturn]] void Raise(const std::string& message);
    TVelkorSmtpLink& FLink;
    uint32_t FTimeout;
    std::string FLog;
};

// One mailing to every recipient.
struct TVelkorSmtpMail {
    std::string From, Host, User, Password, Subject, Date;
    uint16_t Port = 25;
    std::string BodyPart; // VelkorMimeBodyPart
    std::vector<std::string> Recipients;
    bool Direct = false; // each recipient's mail exchanger instead of Host
};

// What the dialogue needs from around it.
class TVelkorSmtpEnv {
public:
    virtual ~TVelkorSmtpEnv() = default;
    // A connected stream to host:port; throws EVelkorSocketError.
    virtual std::unique_ptr<TVelkorSmtpLink> Connect(const std::string& host, uint16_t port) = 0;
    // The recipient's mail exchanger; throws EVelkorSocketError.
    virtual std::string MailExchanger(const std::string& recipient) = 0;
    virtual std::string LocalHostName() = 0;
    // Status text `textIndex` (55 to 58) for recipient `number` of `count`.
    virtual void Status(int number, int count, int textIndex) {}
    virtual void Progress(int percent) {}
    // A recipient failed: the error and its socket log.
    virtual void Failed(const std::string& recipient, const std::string& message) {}
};

// Sends the message to each recipient over a connection of its own (no "QUIT": the
// connection is closed). True when at least one recipient took it.
bool VelkorSmtpSend(const TVelkorSmtpMail& mail, TVelkorSmtpEnv& env, uint32_t timeoutMs = 30000);

// "%s %d/%d: " with `head`, the number and the count, followed by `status`.
std::string VelkorSmtpStatusText(const std::string& head, int number, int count, const std::string& status);
