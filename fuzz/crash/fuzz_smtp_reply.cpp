// The SMTP client against a server that answers with arbitrary bytes: the input is cut
// into the pieces each receive hands out (a zero byte ends a piece). Every dialogue ends,
// by success or by an EVelkorSocketError, and no reply grows past its bound.
#include "crash/VelkorMime.h"
#include "crash/VelkorSmtp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

class TFuzzLink : public TVelkorSmtpLink {
public:
    std::deque<std::string> Pieces;
    uint64_t Now = 0;
    void Send(const char*, size_t) override {}
    std::string Receive(uint32_t timeoutMs) override {
        if (Pieces.empty()) {
            Now += timeoutMs;
            return {};
        }
        std::string p = Pieces.front();
        Pieces.pop_front();
        return p;
    }
    uint64_t NowMs() override { return Now; }
};

class TFuzzEnv : public TVelkorSmtpEnv {
public:
    std::deque<std::string> Pieces;
    std::unique_ptr<TVelkorSmtpLink> Connect(const std::string&, uint16_t) override {
        auto link = std::make_unique<TFuzzLink>();
        link->Pieces = Pieces;
        return link;
    }
    std::string MailExchanger(const std::string&) override { return "mx"; }
    std::string LocalHostName() override { return "me"; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    VelkorSmtpReplyCode(text);
    VelkorSmtpReplyComplete(text);
    TFuzzEnv env;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\0') {
            env.Pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    TVelkorSmtpMail mail;
    mail.From = "a@b";
    mail.User = size % 2 ? "u" : "";
    mail.BodyPart = VelkorMimeBodyPart("x", {});
    mail.Recipients = {"r@s", "t@u"};
    VelkorSmtpSend(mail, env, 1000);
    return 0;
}
