/*
 * Builds the text of a report mail. VelkorSplitRecipients turns the MailTo option into addresses.
 * VelkorMimeBodyPart lays out the text and each attachment as multipart/mixed parts under one
 * fixed boundary. VelkorMimeMessage puts header lines before that part and dot-stuffs the whole
 * for the SMTP DATA command. VelkorMailtoEscape and VelkorMailtoUrl build the address handed to
 * the mail program instead.
 */
#include "crash/VelkorMime.h"

#include "crash/VelkorBase64.h"

#include <cctype>

namespace {

// Strips spaces, tabs, CR and LF from both ends; an all-blank string gives an empty one, so e is
// never used while it is npos.
std::string Trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A header value stays on its line.
std::string OneLine(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}

// The last four characters are compared case-blind, so "shot.Png" goes out as image/png; names
// shorter than four characters never match.
bool EndsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = char(std::toupper(static_cast<unsigned char>(c)));
    return ext == ".PNG";
}

} // namespace

// The scan runs one past the end so that the last piece is cut like the others: "a@x; ,b@y" gives
// "a@x", " " and "b@y", and the blank middle piece is dropped.
std::vector<std::string> VelkorSplitRecipients(const std::string& mailTo) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= mailTo.size(); ++i) {
        if (i < mailTo.size() && mailTo[i] != ',' && mailTo[i] != ';') continue;
        std::string r = Trimmed(mailTo.substr(start, i - start));
        if (!r.empty()) out.push_back(r);
        start = i + 1;
    }
    return out;
}

std::string VelkorMimeBodyPart(const std::string& body, const std::vector<TVelkorMailAttachment>& attachments) {
    const std::string boundary = VelkorMimeBoundary;
    std::string out = "This is a multi-part message in MIME format\r\n\r\n--" + boundary +
                      "\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\n" + body + "\r\n";
    for (const auto& a : attachments) {
        // An empty attachment gets no part at all, not an empty part.
        if (a.Bytes.empty()) continue;
        std::string name = OneLine(a.FileName);
        out += "\r\n--" + boundary + "\r\nContent-Type: " +
               (EndsWithPng(name) ? "image/png" : "application/octet-stream") + ";\r\n        name=\"" + name +
               "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n        filename=\"" +
               name + "\"\r\n\r\n" + VelkorBase64Lines(a.Bytes);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

std::string VelkorDotStuff(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 64 + 2);
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            // CR LF, a lone CR or a lone LF: one line break as the protocol writes it.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        // Only a dot that opens a line is doubled: "a\n.b.c" becomes "a\r\n..b.c".
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = false;
    }
    return out;
}

std::string VelkorMimeMessage(const std::string& date, const std::string& from, const std::string& subject,
                              const std::string& to, const std::string& bodyPart) {
    std::string head = "Date: " + OneLine(date) + "\r\nFrom: <" + OneLine(from) + ">\r\nSubject: " + OneLine(subject) +
                       "\r\nTo: <" + OneLine(to) + ">\r\nContent-Type: multipart/mixed; boundary=\"" +
                       VelkorMimeBoundary + "\";\r\nMIME-Version: 1.0\r\nX-Priority: 1\r\nX-Library: VelkorLog " +
                       VelkorMailLibraryVersion + "\r\n\r\n";
    std::string text = VelkorDotStuff(head + bodyPart);
    // The terminating "." must stand on a line of its own.
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) text += "\r\n";
    return text + ".";
}

std::string VelkorMailtoEscape(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // Bytes of 128 and above pass unchanged; others take two hex digits from the table, high
        // nibble first, so a space becomes "%20" and "@" becomes "%40".
        if (c >= 128 || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string VelkorMailtoUrl(const std::string& to, const std::string& subject, const std::string& body) {
    // The recipient is put in as given, unescaped; only subject and body are escaped.
    return "mailto:" + to + "?Subject=" + VelkorMailtoEscape(subject) + "&Body=" + VelkorMailtoEscape(body);
}
