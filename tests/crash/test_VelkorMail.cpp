// The mail of a report: Base64, the MIME layout, "mailto:" addresses, the SMTP dialogue
// over a scripted server, the MX query and its answer, and the PNG screenshot.
#include "crash/VelkorBase64.h"
#include "crash/VelkorDns.h"
#include "crash/VelkorMime.h"
#include "crash/VelkorPng.h"
#include "crash/VelkorSmtp.h"
#include "crash/PngRead.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

namespace {

// ---- Base64 ----

TEST(VelkorMail, Base64KnownValuesAndLines) {
    // Each pair is an input and its one-line Base64. One input byte gives two characters plus
    // "==", two give three plus "=", and the bytes 0xFF 0xFE show the '/' digit.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(VelkorBase64(in), out) << in;
        // The line form ends each line with CRLF, so an input that fits on one line gives the
        // one-line text plus "\r\n", and empty input gives no line at all.
        EXPECT_EQ(VelkorBase64Lines(in), out.empty() ? "" : out + "\r\n") << in;
    }
    // 60 input bytes make one 80-character line; the 61st starts another.
    std::string sixty(60, 'a');
    std::string line = VelkorBase64Lines(sixty);
    // 60 bytes are 20 groups of three, each written as four characters: 80 characters, and CRLF
    // makes 82.
    EXPECT_EQ(line.size(), 82u);
    EXPECT_EQ(line.substr(80), "\r\n");
    std::string more = VelkorBase64Lines(sixty + "b");
    // The 61st byte alone starts a second line: "b" encodes as "Yg==" with its own CRLF.
    EXPECT_EQ(more, line + "Yg==\r\n");
    // The one-line form never breaks, whatever the length.
    EXPECT_EQ(VelkorBase64(std::string(300, 'x')).find('\r'), std::string::npos);
}

// ---- MIME, recipients, mailto ----

TEST(VelkorMail, RecipientsSplitAtCommaAndSemicolonTrimmed) {
    // Both ',' and ';' separate addresses. Spaces around each one are trimmed, and the empty
    // pieces from ",," and the trailing ";" are dropped.
    EXPECT_EQ(VelkorSplitRecipients(" a@x.org ;b@y.org,, c@z.org ; "),
              (std::vector<std::string>{"a@x.org", "b@y.org", "c@z.org"}));
    EXPECT_TRUE(VelkorSplitRecipients(" ; ,").empty());
}

// The expected text fixes the whole layout: headers, a 7bit text part, one base64 part per
// attachment, the closing boundary, and a final "\r\n." that ends the SMTP DATA. The empty
// attachment is left out entirely, and "Screenshot.PnG" gets image/png, so the extension check
// ignores case.
TEST(VelkorMail, MessageLayoutWithAttachments) {
    std::vector<TVelkorMailAttachment> att = {
        {"Project.vlf", "abc"}, {"empty.bin", ""}, {"Screenshot.PnG", std::string("\x89PNG", 4)}};
    std::string part = VelkorMimeBodyPart("Hello", att);
    std::string msg = VelkorMimeMessage("Sun, 13 Dec 2026 11:00:00 +0000", "me@x.org", "Crash", "you@y.org", part);
    const std::string b = VelkorMimeBoundary;
    const std::string expected =
        "Date: Sun, 13 Dec 2026 11:00:00 +0000\r\nFrom: <me@x.org>\r\nSubject: Crash\r\nTo: <you@y.org>\r\n"
        "Content-Type: multipart/mixed; boundary=\"" + b + "\";\r\nMIME-Version: 1.0\r\nX-Priority: 1\r\n"
        "X-Library: VelkorLog 4.6\r\n\r\n"
        "This is a multi-part message in MIME format\r\n\r\n--" + b +
        "\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\nHello\r\n"
        "\r\n--" + b + "\r\nContent-Type: application/octet-stream;\r\n        name=\"Project.vlf\"\r\n"
        "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n        filename=\"Project.vlf\"\r\n\r\n"
        "YWJj\r\n"
        "\r\n--" + b + "\r\nContent-Type: image/png;\r\n        name=\"Screenshot.PnG\"\r\n"
        "Content-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n        filename=\"Screenshot.PnG\"\r\n\r\n"
        "iVBORw==\r\n"
        "--" + b + "--\r\n.";
    EXPECT_EQ(msg, expected);
}

TEST(VelkorMail, MessageTextCannotEndTheMailOrAddHeaders) {
    // A report line of a lone "." would end the DATA command early; bare line feeds are
    // not line ends to a server; a subject with a line break would add a header.
    std::string part = VelkorMimeBodyPart("line 1\r\n.\r\n..two\n.three\rend", {});
    std::string msg = VelkorMimeMessage("d", "me@x.org", "Crash\r\nBcc: evil@z.org", "you@y.org", part);
    // Every line that starts with '.' gets one more dot, and a bare "\n" or "\r" becomes CRLF:
    // ".three" after "\n" becomes "..three", and "\rend" becomes a CRLF followed by "end".
    EXPECT_NE(msg.find("\r\n..\r\n...two\r\n..three\r\nend\r\n"), std::string::npos);
    EXPECT_EQ(msg.find("\r\n.\r\n"), std::string::npos);
    // The CRLF in the subject becomes two spaces, so "Bcc" stays inside the Subject header line.
    EXPECT_NE(msg.find("Subject: Crash  Bcc: evil@z.org\r\n"), std::string::npos);
    // The message itself ends with "\r\n." and no CRLF; the client adds the last CRLF when it
    // sends.
    EXPECT_EQ(msg.substr(msg.size() - 3), "\r\n.");
    // The dot step on its own doubles a dot at the start of the text and after each CRLF.
    EXPECT_EQ(VelkorDotStuff(".a\r\nb\r\n.\r\n"), "..a\r\nb\r\n..\r\n");
}

TEST(VelkorMail, MailtoEscaping) {
    // Space and '&' become percent codes in uppercase hex, while letters, digits and '-' stay as
    // they are.
    EXPECT_EQ(VelkorMailtoEscape("A crash & more-9"), "A%20crash%20%26%20more-9");
    // CR, LF, '%', '?' and '=' are escaped, while the byte 0xE9 above ASCII passes through
    // unchanged.
    EXPECT_EQ(VelkorMailtoEscape("\r\n%?=\xe9"), "%0D%0A%25%3F%3D\xe9");
    // The recipients go before '?' unescaped, and the subject and body follow as escaped Subject
    // and Body parameters.
    EXPECT_EQ(VelkorMailtoUrl("a@x.org;b@y.org", "Bug report", "x y"),
              "mailto:a@x.org;b@y.org?Subject=Bug%20report&Body=x%20y");
}

// ---- SMTP ----

TEST(VelkorMail, ReplyCodeAndCompleteness) {
    const std::pair<std::string, int> codes[] = {
        {"250 OK\r\n", 250}, {"354", 354}, {"5", 5}, {"", -1}, {"OK 250", -1}, {"2500000000000 x", -1}};
    for (const auto& [text, code] : codes) EXPECT_EQ(VelkorSmtpReplyCode(text), code) << text;
    // A reply is complete when its last line ends in CRLF without a '-' after the code.
    // "250-a\r\n250" lacks that CRLF, and a bare "\r\n" counts as complete.
    const std::pair<std::string, bool> complete[] = {{"250 OK\r\n", true},   {"250-a\r\n", false},
                                                     {"250-a\r\n250 b\r\n", true}, {"250 OK", false},
                                                     {"250-a\r\n250", false}, {"\r\n", true}};
    for (const auto& [text, done] : complete) EXPECT_EQ(VelkorSmtpReplyComplete(text), done) << text;
}

// A server that answers from a script: each Receive hands out the next piece; with
// nothing left it lets the time run out.
class TScriptedLink : public TVelkorSmtpLink {
public:
    // The transcript string belongs to the caller, and the link only appends each byte sent.
    explicit TScriptedLink(std::deque<std::string> pieces, std::string* transcript)
        : FPieces(std::move(pieces)), FTranscript(transcript) {}
    void Send(const char* data, size_t size) override {
        // With FFailSend set, Send throws before writing anything; FSends counts only sends that
        // got through.
        if (FFailSend) throw EVelkorSocketError("Error into \"send\": \"reset\"");
        FTranscript->append(data, size);
        ++FSends;
    }
    std::string Receive(uint32_t timeoutMs) override {
        // When the script is used up, the fake clock moves forward by the full timeout and nothing
        // is returned, so the client reaches its time limit at once with no real waiting.
        if (FPieces.empty()) {
            FNow += timeoutMs;
            return {};
        }
        std::string p = FPieces.front();
        FPieces.pop_front();
        return p;
    }
    uint64_t NowMs() override { return FNow; }
    // The client puts this line first in its socket log, and the failure tests search for it.
    std::string ConnectionLine() const override { return "Connected to 127.0.0.1 port 25\r\n"; }
    bool FFailSend = false;
    int FSends = 0;

private:
    std::deque<std::string> FPieces;
    std::string* FTranscript;
    uint64_t FNow = 1000;
};

// Each host's scripted replies are copied into a new link for every connection, recipients map to
// exchanger hosts, and connects, transcripts, statuses, progress and failures are recorded for the
// checks.
struct TScriptedEnv : TVelkorSmtpEnv {
    std::map<std::string, std::deque<std::string>> Servers; // by host
    std::map<std::string, std::string> Exchangers;          // by recipient
    std::map<std::string, std::string> Transcripts;         // by host
    std::vector<std::string> Connected, Failures;
    std::vector<int> Statuses, Percents;
    std::unique_ptr<TVelkorSmtpLink> Connect(const std::string& host, uint16_t port) override {
        Connected.push_back(host + ":" + std::to_string(port));
        auto it = Servers.find(host);
        // An unknown host throws as a refused connection would, so Failed gets the error.
        if (it == Servers.end()) throw EVelkorSocketError("Connection error: \"refused\"");
        // Transcripts[host] creates the entry if needed; std::map does not move its elements, so
        // the pointer held by the link stays valid.
        return std::make_unique<TScriptedLink>(it->second, &Transcripts[host]);
    }
    std::string MailExchanger(const std::string& recipient) override {
        auto it = Exchangers.find(recipient);
        // A recipient with no entry throws as a failed MX lookup would.
        if (it == Exchangers.end()) throw EVelkorSocketError("Cannot resolve the \"x\" MX record.");
        return it->second;
    }
    std::string LocalHostName() override { return "zint-pc"; }
    // Number, count and text id are packed into one int: recipient 1 of 1 with text 55 gives 1155,
    // and recipient 2 of 2 with text 55 gives 2255.
    void Status(int number, int count, int text) override { Statuses.push_back(number * 1000 + count * 100 + text); }
    void Progress(int percent) override { Percents.push_back(percent); }
    void Failed(const std::string& r, const std::string& m) override { Failures.push_back(r + ": " + m); }
};

TVelkorSmtpMail Mail(const std::string& to) {
    TVelkorSmtpMail m;
    m.From = "app@zint.test";
    m.Host = "smtp.zint.test";
    m.Port = 2525;
    m.Subject = "Crash";
    m.Date = "Sun, 13 Dec 2026 11:00:00 +0000";
    // The 3000-byte attachment becomes about 4 KB of Base64 lines, so the message takes several
    // 1024-byte pieces and the progress list gets several entries.
    m.BodyPart = VelkorMimeBodyPart("Report", {{"a.vlf", std::string(3000, 'r')}});
    m.Recipients = VelkorSplitRecipients(to);
    return m;
}

// The replies come in the order one unauthenticated send uses them: greeting 220; 250 for HELO,
// RSET, MAIL FROM and RCPT TO; 354 for DATA; and 250 after the message.
const std::deque<std::string> kAccepting = {"220 hi\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n",
                                           "250 ok\r\n", "354 go\r\n", "250 queued\r\n"};

TEST(VelkorMail, SmtpDialogueWithoutAuthentication) {
    TScriptedEnv env;
    env.Servers["smtp.zint.test"] = kAccepting;
    TVelkorSmtpMail mail = Mail("dev@zint.test");
    ASSERT_TRUE(VelkorSmtpSend(mail, env));
    const std::string& t = env.Transcripts["smtp.zint.test"];
    std::string message = VelkorMimeMessage(mail.Date, mail.From, mail.Subject, "dev@zint.test", mail.BodyPart);
    // The message follows DATA and is sent with one CRLF, which, after the message's final
    // "\r\n.", forms the CRLF.CRLF end mark.
    EXPECT_EQ(t, "HELO zint-pc\r\nRSET\r\nMAIL FROM:<app@zint.test>\r\nRCPT TO:<dev@zint.test>\r\nDATA\r\n" + message +
                     "\r\n");
    EXPECT_EQ(env.Connected, std::vector<std::string>{"smtp.zint.test:2525"});
    // One recipient gives four statuses, with text ids 55 to 58 in order.
    EXPECT_EQ(env.Statuses, (std::vector<int>{1155, 1156, 1157, 1158}));
    // The message goes in 1024-byte pieces; the bar ends full.
    ASSERT_GE(env.Percents.size(), 5u);
    EXPECT_EQ(env.Percents.front(), 0);
    EXPECT_EQ(env.Percents.back(), 100);
    EXPECT_TRUE(env.Failures.empty());
}

TEST(VelkorMail, SmtpDialogueWithAuthenticationAndSplitReplies) {
    TScriptedEnv env;
    // A multi-line EHLO reply arriving in three pieces is one reply.
    env.Servers["smtp.zint.test"] = {"220 hi\r\n", "250-hi\r\n250-AUTH LOGIN", "\r\n250 SIZE\r\n", "250 ok\r\n",
                                     "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n", "250 ok\r\n",
                                     "251 forwarded\r\n", "354 go\r\n", "250 queued\r\n"};
    TVelkorSmtpMail mail = Mail("dev@zint.test");
    mail.User = "user";
    mail.Password = "p\xe4ss";
    // With User set the client sends EHLO instead of HELO and logs in with AUTH LOGIN, and a 251
    // reply to RCPT TO counts as accepted.
    ASSERT_TRUE(VelkorSmtpSend(mail, env)) << (env.Failures.empty() ? "" : env.Failures[0]);
    const std::string& t = env.Transcripts["smtp.zint.test"];
    // After AUTH LOGIN, the user name and then the password are each sent as one Base64 line;
    // "user" becomes "dXNlcg==".
    EXPECT_EQ(t.substr(0, t.find("MAIL FROM")),
              "EHLO zint-pc\r\nRSET\r\nAUTH LOGIN\r\ndXNlcg==\r\ncORzcw==\r\n");
}

TEST(VelkorMail, SmtpEachRecipientOnItsOwnAndEitherSuccessCounts) {
    TScriptedEnv env;
    // This exchanger accepts greeting, HELO, RSET and MAIL FROM, then rejects RCPT TO with 550.
    env.Servers["mx.a.test"] = {"220 hi\r\n", "250 hi\r\n", "250 ok\r\n", "250 ok\r\n", "550 no such user\r\n"};
    env.Servers["mx.b.test"] = kAccepting;
    env.Exchangers = {{"x@a.test", "mx.a.test"}, {"y@b.test", "mx.b.test"}};
    TVelkorSmtpMail mail = Mail("x@a.test; y@b.test");
    // Direct mode looks up each recipient's exchanger and opens a connection for it, still on
    // mail.Port. A rejected recipient does not stop the next, and one delivered recipient is
    // enough for true.
    mail.Direct = true;
    ASSERT_TRUE(VelkorSmtpSend(mail, env));
    EXPECT_EQ(env.Connected, (std::vector<std::string>{"mx.a.test:2525", "mx.b.test:2525"}));
    ASSERT_EQ(env.Failures.size(), 1u);
    // The failure carries the socket log, connection line first.
    EXPECT_NE(env.Failures[0].find("x@a.test: Connected to 127.0.0.1 port 25\r\n220 hi"), std::string::npos);
    EXPECT_NE(env.Failures[0].find("RCPT TO:<x@a.test>\r\n550 no such user"), std::string::npos);
    // 2255 is recipient 2 of 2 at text 55, the text each recipient starts with.
    EXPECT_EQ(env.Statuses[4], 2255);
    // The To header of each connection names only the recipient sent over it.
    EXPECT_NE(env.Transcripts["mx.b.test"].find("To: <y@b.test>"), std::string::npos);
}

TEST(VelkorMail, SmtpFailuresAreBoundedAndReported) {
    // Each case runs a direct send with a limit of 30000 against one scripted exchanger and
    // expects exactly one failure containing the given text.
    struct TCase {
        const char* name;
        std::deque<std::string> server;
        bool exchanger;
        const char* error;
    };
    // With no script the greeting times out and the log holds only the connection line. A 554
    // greeting is refused, and a script that ends after the HELO reply times out waiting for the
    // RSET reply. 70000 bytes without a line end are too long, and a missing exchanger fails at
    // lookup.
    const TCase cases[] = {
        {"silent server", {}, true, "Socket timeout.\r\nSocket log:\r\nConnected to"},
        {"greeting not 220", {"554 go away\r\n"}, true, "554 go away"},
        {"server stops mid-dialogue", {"220 hi\r\n", "250 hi\r\n"}, true, "Socket timeout."},
        {"endless reply", {"220 hi\r\n", std::string(70000, 'x')}, true, "too long"},
        {"no exchanger", kAccepting, false, "Cannot resolve"},
    };
    for (const auto& c : cases) {
        TScriptedEnv env;
        env.Servers["mx.a.test"] = c.server;
        if (c.exchanger) env.Exchangers["x@a.test"] = "mx.a.test";
        TVelkorSmtpMail mail = Mail("x@a.test");
        mail.Direct = true;
        EXPECT_FALSE(VelkorSmtpSend(mail, env, 30000)) << c.name;
        ASSERT_EQ(env.Failures.size(), 1u) << c.name;
        EXPECT_NE(env.Failures[0].find(c.error), std::string::npos) << c.name << ": " << env.Failures[0];
    }
    // A failed send is reported with the log and ends the recipient at once.
    TScriptedEnv env;
    std::string transcript;
    TScriptedLink link({"220 hi\r\n"}, &transcript);
    // The client can be driven by hand on one link: Greeting reads the 220, and Command sends a
    // line and expects one of the listed codes.
    TVelkorClientSMTP smtp(link, 30000);
    smtp.Greeting();
    // The send fails after the greeting, so the error must carry both the send error and the
    // socket log gathered so far.
    link.FFailSend = true;
    try {
        smtp.Command("HELO me", {250});
        FAIL() << "no error";
    } catch (const EVelkorSocketError& e) {
        EXPECT_NE(std::string(e.what()).find("Error into \"send\""), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Socket log:\r\nConnected to"), std::string::npos);
    }
}

TEST(VelkorMail, SmtpCommandValuesStayOnTheirLine) {
    TScriptedEnv env;
    env.Servers["smtp.zint.test"] = kAccepting;
    TVelkorSmtpMail mail = Mail("dev@zint.test");
    // From holds a CRLF and a second command; no line on the wire may start with that RCPT TO, so
    // a line break inside a value never reaches the server as a line end.
    mail.From = "app@zint.test>\r\nRCPT TO:<other@evil.test";
    ASSERT_TRUE(VelkorSmtpSend(mail, env));
    EXPECT_EQ(env.Transcripts["smtp.zint.test"].find("\r\nRCPT TO:<other"), std::string::npos);
}

TEST(VelkorMail, StatusText) {
    // The format is prefix, space, number "/" count, colon, then the text.
    EXPECT_EQ(VelkorSmtpStatusText("Sending", 2, 3, "Connecting..."), "Sending 2/3: Connecting...");
}

// ---- DNS ----

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

TEST(VelkorMail, MxQueryBytes) {
    std::vector<uint8_t> q;
    ASSERT_TRUE(VelkorMxQuery(VelkorMailDomain("dev@mail.zint.test"), q));
    // The query has identifier 'A''A', flags 0x0100 asking for recursion, one question and no
    // other records. Each label comes with its length in front (4, then "mail"), then a zero root
    // byte, type 15 (MX) and class 1 (IN).
    EXPECT_EQ(q, Bytes({'A', 'A', 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 'm', 'a', 'i', 'l', 4, 'z', 'i', 'n', 't', 4, 't',
                        'e', 's', 't', 0, 0, 15, 0, 1}));
    // These are refused: an empty name, an empty label, a leading dot, a 64-byte label (the limit
    // is 63), and a 254-byte name.
    for (std::string bad : {std::string(), std::string("a..b"), std::string(".a"), std::string(64, 'a') + ".test", std::string(254, 'a')})
        EXPECT_FALSE(VelkorMxQuery(bad, q)) << bad;
    // A trailing dot is taken as the root and accepted.
    EXPECT_TRUE(VelkorMxQuery("zint.test.", q));
    EXPECT_EQ(VelkorMailDomain("no-at-sign"), "");
    // The domain is everything after the first '@', and an address without '@' has an empty
    // domain.
    EXPECT_EQ(VelkorMailDomain("a@b@c"), "b@c");
}

// An answer to the query for "zint.test": header, question, then `records`.
std::vector<uint8_t> Answer(int count, std::initializer_list<int> records, int id = 0x4141, int rcode = 0) {
    // Flags 0x81 and 0x80 mark a response with recursion desired and available, with rcode in the
    // low four bits. The question takes offsets 12 to 26, so records start at offset 27.
    std::vector<uint8_t> a = Bytes({id >> 8, id & 255, 0x81, 0x80 | rcode, 0, 1, 0, count, 0, 0, 0, 0, 4, 'z', 'i',
                                    'n', 't', 4, 't', 'e', 's', 't', 0, 0, 15, 0, 1});
    a.insert(a.end(), records.begin(), records.end());
    return a;
}

std::string Mx(const std::vector<uint8_t>& a) { return VelkorMxAnswer(a.data(), a.size()); }

TEST(VelkorMail, MxAnswers) {
    // Owner name as a pointer to the question (offset 12), type MX, class IN, TTL, length,
    // preference 10, "mx1" then a pointer to "zint.test".
    EXPECT_EQ(Mx(Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 1, 0, 0, 8, 0, 10, 3, 'm', 'x', '1', 0xC0, 12})),
              "mx1.zint.test");
    // A record of another type first (CNAME with an uncompressed owner), then the MX.
    EXPECT_EQ(Mx(Answer(2, {1, 'w', 0xC0, 12, 0, 5, 0, 1, 0, 0, 0, 0, 0, 2, 0xC0, 12,
                            0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 7, 0, 5, 2, 'm', 'x', 0, 0})),
              "mx");
    struct TBad {
        const char* name;
        std::vector<uint8_t> packet;
    };
    // From offset 27 come the owner pointer (27 and 28), type, class, TTL, data length (37 and 38)
    // and preference (39 and 40), so the exchanger name starts at 41. "0xC0, 41" points at itself,
    // 43 and 41 point at each other, and 60 lies past the packet end.
    const TBad bad[] = {
        {"pointer to itself", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 4, 0, 10, 0xC0, 41})},
        {"pointer forward", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 4, 0, 10, 0xC0, 60})},
        {"two pointers in a loop", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 6, 0, 10, 0xC0, 43, 0xC0, 41})},
        {"label past the end", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 6, 0, 10, 9, 'm', 'x', 0})},
        {"data length past the end", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 40, 0, 10, 2, 'm', 'x', 0})},
        {"exchanger starting outside its record", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 1, 0})},
        {"more answers than the packet holds", Answer(9, {})},
        {"another query's identifier", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 5, 0, 1, 1, 'm', 0}, 0x1234)},
        {"an error reply", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 5, 0, 1, 1, 'm', 0}, 0x4141, 3)},
        {"reserved label kind", Answer(1, {0xC0, 12, 0, 15, 0, 1, 0, 0, 0, 0, 0, 5, 0, 1, 0x40, 'm', 0})},
        {"short header", Bytes({'A', 'A', 0x81})},
    };
    // Each malformed or mismatching answer gives an empty name: a 3 rcode, another identifier, a
    // 0x40 label byte, nine announced answers with none present, and a header of three bytes.
    for (const auto& b : bad) EXPECT_EQ(Mx(b.packet), "") << b.name;
}

// ---- PNG ----

std::vector<uint8_t> Gray() {
    // Each of the 256 four-byte entries holds i, 255-i, 7 and a zero byte. The writer takes them
    // in reverse order, so entry 200 becomes palette red 7, green 55 and blue 200.
    std::vector<uint8_t> table(1024);
    for (int i = 0; i < 256; ++i) table[i * 4] = uint8_t(i), table[i * 4 + 1] = uint8_t(255 - i), table[i * 4 + 2] = 7;
    return table;
}

TEST(VelkorMail, Crc32) {
    // 0xCBF43926 is the standard CRC-32 check value of "123456789". Passing the CRC of "12345" as
    // the third argument carries it on over "6789" to the same value.
    EXPECT_EQ(VelkorCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(VelkorCrc32("6789", 4, VelkorCrc32("12345", 5)), 0xCBF43926u);
    // An empty input leaves the CRC at zero.
    EXPECT_EQ(VelkorCrc32("", 0), 0u);
}

TEST(VelkorMail, PngRowsTopFirstFromPaddedBottomUpRows) {
    // A screen 1366 pixels wide: rows of 1366 bytes read from 1368-byte rows.
    const uint32_t w = 1366, h = 3;
    // 1368 is 1366 rounded up to a multiple of 4, so each stored row ends with two padding bytes.
    const size_t stride = 1368;
    std::vector<uint8_t> pixels(stride * h, 0xEE); // padding bytes 0xEE must not show
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) pixels[y * stride + x] = uint8_t(x * 7 + y);
    std::vector<uint8_t> table = Gray();
    // true marks rows stored bottom-up; the check below compares output row y with stored row
    // h-1-y.
    TVelkorPngImage im{w, h, pixels.data(), pixels.size(), stride, true, table.data()};
    std::vector<uint8_t> file;
    ASSERT_TRUE(VelkorWritePng(im, file));
    TPngRead r = ReadPng(file);
    ASSERT_EQ(r.Error, "");
    EXPECT_EQ(r.Width, w);
    EXPECT_EQ(r.Height, h);
    std::vector<std::string> types;
    for (const auto& c : r.Chunks) {
        types.push_back(c.Type);
        EXPECT_TRUE(c.CrcOk) << c.Type;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
    // IHDR holds width 0x556 (1366), height 3, bit depth 8 and color type 3 (palette), then
    // compression, filter and interlace all 0.
    EXPECT_EQ(r.Chunks[0].Data, Bytes({0, 0, 5, 0x56, 0, 0, 0, 3, 8, 3, 0, 0, 0}));
    ASSERT_EQ(r.Palette.size(), 768u);
    EXPECT_EQ(r.Palette[3 * 200], 7);     // red from the table's third byte
    EXPECT_EQ(r.Palette[3 * 200 + 1], 55); // green
    EXPECT_EQ(r.Palette[3 * 200 + 2], 200); // blue
    for (uint32_t y = 0; y < h; ++y)
        EXPECT_TRUE(std::equal(r.Rows[y].begin(), r.Rows[y].end(), &pixels[(h - 1 - y) * stride])) << y;
}

TEST(VelkorMail, PngLargeDataSplitsIntoFullIdatChunks) {
    const uint32_t w = 1024, h = 640;
    // 655360 random bytes barely compress, so the zlib stream is too big for one chunk.
    std::vector<uint8_t> pixels(size_t(w) * h);
    std::mt19937 rng(7);
    for (auto& p : pixels) p = uint8_t(rng());
    std::vector<uint8_t> table = Gray();
    TVelkorPngImage im{w, h, pixels.data(), pixels.size(), w, false, table.data()};
    std::vector<uint8_t> file;
    ASSERT_TRUE(VelkorWritePng(im, file));
    TPngRead r = ReadPng(file);
    ASSERT_EQ(r.Error, "");
    std::vector<size_t> idat;
    for (const auto& c : r.Chunks)
        if (c.Type == "IDAT") idat.push_back(c.Data.size());
    ASSERT_EQ(idat.size(), 3u); // about 655 KB of incompressible data
    // The first two chunks are exactly the full chunk size, and the rest goes into the third.
    EXPECT_EQ(idat[0], VelkorPngIdatChunk);
    EXPECT_EQ(idat[1], VelkorPngIdatChunk);
    EXPECT_GT(idat[2], 0u);
    // false means rows are stored top-down, so output row 0 is the first input row.
    EXPECT_EQ(r.Rows[0], std::vector<uint8_t>(pixels.begin(), pixels.begin() + w)); // top-down input
}

TEST(VelkorMail, PngRefusesPicturesThatDoNotFit) {
    std::vector<uint8_t> pixels(16), table = Gray(), file;
    // Refused in turn: zero width, zero height, five rows that need 20 bytes out of 16, a width of
    // 5 beyond the 4-byte stride, and no color table.
    const TVelkorPngImage bad[] = {
        {0, 4, pixels.data(), 16, 4, true, table.data()},
        {4, 0, pixels.data(), 16, 4, true, table.data()},
        {4, 5, pixels.data(), 16, 4, true, table.data()}, // five rows in four rows' bytes
        {5, 2, pixels.data(), 16, 4, true, table.data()}, // rows shorter than the width
        {4, 4, pixels.data(), 16, 4, true, nullptr},
    };
    for (const auto& im : bad) EXPECT_FALSE(VelkorWritePng(im, file));
}

} // namespace
