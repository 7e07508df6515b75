/*
 * Runs one SMTP dialogue per recipient: VelkorSmtpSend calls SendTo for each, which opens a link
 * through the environment and wraps it in a TVelkorClientSMTP. Command sends its line in pieces,
 * logs it and reads the reply. ReadReply gathers the reply until VelkorSmtpReplyComplete accepts
 * it, and Expect checks the code from VelkorSmtpReplyCode. Any failure is raised as
 * EVelkorSocketError carrying the socket log, and VelkorSmtpSend catches it per recipient.
 */
#include "crash/VelkorSmtp.h"

#include "crash/VelkorBase64.h"
#include "crash/VelkorMime.h"

#include <algorithm>
#include <cstdio>

int VelkorSmtpReplyCode(const std::string& reply) {
    int code = 0;
    size_t i = 0;
    // Replies carry three digits; a longer run cannot be a code of this protocol.
    for (; i < reply.size() && i < 9 && reply[i] >= '0' && reply[i] <= '9'; ++i) code = code * 10 + (reply[i] - '0');
    // At most nine digits are taken, and a digit right after them means a longer run: "1234567890"
    // gives -1, "250 OK" gives 250 and "OK" gives -1.
    if (i == 0 || (i < reply.size() && reply[i] >= '0' && reply[i] <= '9')) return -1;
    return code;
}

bool VelkorSmtpReplyComplete(const std::string& text) {
    if (text.empty() || text.back() != '\n') return false;
    size_t end = text.size() - 1; // the last line is [begin, end)
    if (end > 0 && text[end - 1] == '\r') --end;
    // The last line starts after the previous newline; e.g. "250-a\r\n250 b\r\n" yields the line
    // "250 b", which is not continued, so the reply is complete.
    size_t nl = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
    size_t begin = nl == std::string::npos ? 0 : nl + 1;
    // "250-..." announces more lines.
    bool continued = end - begin >= 4 && text[begin + 3] == '-' &&
                     std::all_of(text.begin() + begin, text.begin() + begin + 3, [](char c) { return c >= '0' && c <= '9'; });
    return !continued;
}

TVelkorClientSMTP::TVelkorClientSMTP(TVelkorSmtpLink& link, uint32_t timeoutMs)
    : FLink(link), FTimeout(timeoutMs), FLog(link.ConnectionLine()) {}

void TVelkorClientSMTP::Raise(const std::string& message) {
    // When the message already contains the log, as when Expect passes the log itself, the log is
    // not appended a second time.
    if (message.find(FLog) != std::string::npos && !FLog.empty()) throw EVelkorSocketError(message);
    throw EVelkorSocketError(message + "\r\nSocket log:\r\n" + FLog);
}

std::string TVelkorClientSMTP::ReadReply() {
    std::string reply;
    const uint64_t start = FLink.NowMs();
    try {
        for (;;) {
            uint64_t spent = FLink.NowMs() - start;
            // The time-out counts from the start of the reply, not per receive, so a slow trickle
            // still ends at FTimeout.
            if (spent >= FTimeout) break;
            std::string got = FLink.Receive(uint32_t(FTimeout - spent));
            if (got.empty()) continue;
            reply += got;
            FLog += got;
            // The size is checked before completeness, so an endless reply stops at the cap.
            if (reply.size() > VelkorSmtpMaxReply) Raise("The server's reply is too long.");
            if (VelkorSmtpReplyComplete(reply)) return reply;
        }
    } catch (const EVelkorSocketError& e) {
        Raise(e.what());
    }
    // A reply cut short still counts by its code; nothing at all is a time-out.
    if (reply.empty()) Raise("Socket timeout.");
    return reply;
}

void TVelkorClientSMTP::Expect(const std::string& reply, const std::vector<int>& accepted) {
    int code = VelkorSmtpReplyCode(reply);
    // Passing the log as the message makes the error text the whole dialogue, the rejected reply
    // included.
    if (std::find(accepted.begin(), accepted.end(), code) == accepted.end()) Raise(FLog);
}

void TVelkorClientSMTP::Greeting() { Expect(ReadReply(), {220}); }

bool TVelkorClientSMTP::Command(const std::string& text, const std::vector<int>& accepted,
                                const TVelkorSmtpProgress& progress) {
    std::string line = text;
    // CR LF is appended only when missing, so the log and the progress count the bytes actually
    // sent.
    if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0) line += "\r\n";
    try {
        for (size_t at = 0; at < line.size();) {
            size_t n = std::min(VelkorSmtpPiece, line.size() - at);
            FLink.Send(line.data() + at, n);
            at += n;
            if (progress) progress(at, line.size());
        }
    } catch (const EVelkorSocketError& e) {
        Raise(e.what());
    }
    constexpr size_t kLogged = 1024;
    // Commands of up to 1024 bytes are logged whole; a longer one, such as the message, is cut to
    // its first 1024 bytes plus its total size.
    if (line.size() <= kLogged) {
        FLog += line;
    } else {
        char tail[64];
        std::snprintf(tail, sizeof tail, "\r\n[... %zu bytes in all]\r\n", line.size());
        FLog += line.substr(0, kLogged) + tail;
    }
    Expect(ReadReply(), accepted);
    return true;
}

namespace {

// A value that goes into a command stays on its line.
std::string OneLine(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

void SendTo(const TVelkorSmtpMail& mail, TVelkorSmtpEnv& env, const std::string& recipient, int number, int count,
            uint32_t timeoutMs) {
    env.Progress(0);
    env.Status(number, count, 55);
    std::string host = mail.Direct ? env.MailExchanger(recipient) : mail.Host;
    env.Status(number, count, 56);
    std::unique_ptr<TVelkorSmtpLink> link = env.Connect(host, mail.Port);
    TVelkorClientSMTP smtp(*link, timeoutMs);
    smtp.Greeting();
    env.Status(number, count, 57);
    const std::string me = OneLine(env.LocalHostName());
    // Any user or password selects EHLO and AUTH LOGIN; the user and the password each go
    // base64-encoded in answer to a 334 prompt, and 235 means they were accepted.
    if (!mail.User.empty() || !mail.Password.empty()) {
        smtp.Command("EHLO " + me, {250});
        smtp.Command("RSET", {250});
        smtp.Command("AUTH LOGIN", {334});
        smtp.Command(VelkorBase64(mail.User), {334});
        smtp.Command(VelkorBase64(mail.Password), {235});
    } else {
        smtp.Command("HELO " + me, {250});
        smtp.Command("RSET", {250});
    }
    smtp.Command("MAIL FROM:<" + OneLine(mail.From) + ">", {250});
    env.Status(number, count, 58);
    // 251 is also accepted; it is the reply for a recipient the server forwards.
    smtp.Command("RCPT TO:<" + OneLine(recipient) + ">", {250, 251});
    smtp.Command("DATA", {354});
    // Progress is the share of the message sent, e.g. 2048 of 8192 bytes gives 25; total is never
    // zero because the line always ends in CR LF.
    smtp.Command(VelkorMimeMessage(mail.Date, mail.From, mail.Subject, recipient, mail.BodyPart), {250},
                 [&](size_t position, size_t total) { env.Progress(int(uint64_t(position) * 100 / total)); });
}

} // namespace

bool VelkorSmtpSend(const TVelkorSmtpMail& mail, TVelkorSmtpEnv& env, uint32_t timeoutMs) {
    bool any = false;
    const int count = int(mail.Recipients.size());
    // Each recipient is tried in turn; an exception for one is reported through Failed and does
    // not stop the others.
    for (int i = 0; i < count; ++i) {
        try {
            SendTo(mail, env, mail.Recipients[i], i + 1, count, timeoutMs);
            any = true;
        } catch (const std::exception& e) {
            env.Failed(mail.Recipients[i], e.what());
        }
    }
    return any;
}

std::string VelkorSmtpStatusText(const std::string& head, int number, int count, const std::string& status) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d/%d: ", number, count);
    return head + buf + status;
}
