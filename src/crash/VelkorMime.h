// The mail that carries a report: recipients, the MIME layout of the message as it goes
// to an SMTP server, and the "mailto:" address for the mail program. Portable.
#pragma once

#include <string>
#include <vector>

constexpr const char* VelkorMimeBoundary = "=_zintreportpart7q3m9x2k4wd8vt";
constexpr const char* VelkorMailLibraryVersion = "4.6";

// Recipients of a "MailTo" text: split at "," and ";", each trimmed; empty ones dropped.
std::vector<std::string> VelkorSplitRecipients(const std::string& mailTo);

struct TVelkorMailAttachment {
    std::string FileName; // name only, no folder
    std::string Bytes;
};

// "This is a multi-part message..." with the text part and one part per non-empty
// attachment, ended by the closing boundary line.
std::string VelkorMimeBodyPart(const std::string& body, const std::vector<TVelkorMailAttachment>& attachments);

// The whole message as the SMTP "DATA" command sends it: the header lines, the body part,
// every line ending made CR LF and every line that starts with "." doubled (so no text
// can end the message early), then the final "." (the command adds the last CR LF).
// Line breaks inside header values are turned into spaces.
std::string VelkorMimeMessage(const std::string& date, const std::string& from, const std::string& subject,
                              const std::string& to, const std::string& bodyPart);

// Line endings made CR LF and a "." put before every line that begins with one.
std::string VelkorDotStuff(const std::string& text);

// Every byte below 128 that is not "-", a digit or an English letter as "%XX".
std::string VelkorMailtoEscape(const std::string& text);
// "mailto:" + to + "?Subject=" + escaped subject + "&Body=" + escaped body.
std::string VelkorMailtoUrl(const std::string& to, const std::string& subject, const std::string& body);
