// Text helpers the data files rest on, and the two calls that depend on the platform
// (the executable's folder and locale-aware case folding).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Empties Target, then splits Text at every Delimiter. Each delimiter ends one entry
// (possibly empty); the rest after the last delimiter is appended only when it is not
// empty, so "a^b^" gives a, b and "a^^b" gives a, "", b.
void SplitByChar(char Delimiter, const std::string& Text, std::vector<std::string>& Target);

// The same split into views of Text, for readers that must not allocate per line: the
// first Count entries of Target are the result; returns Count. Target never shrinks.
size_t SplitByChar(char Delimiter, std::string_view Text, std::vector<std::string_view>& Target);

// Text without the characters with codes 0 to 32 at both ends.
std::string TrimCtl(const std::string& Text);

// True when every character of Text has a code from 0 to 32.
bool IsBlankCtl(std::string_view Text);

// Reads a caret record: fields enclosed in "^" and separated by ",", a doubled caret
// inside a field standing for one caret. An unquoted field runs to the next comma or
// control character. A quoted field that the line ends before closing runs to the end
// of the line. The fields are the first Count entries of Target (Count is returned;
// Target never shrinks): views of Line, or of Scratch for a field that held doubled
// carets; they stay valid while Line and Scratch are unchanged.
size_t ReadCaretRecord(std::string_view Line, std::vector<std::string_view>& Target, std::string& Scratch);

// Appends Fields as a caret record (no line end). Carets inside a field are doubled, so
// ReadCaretRecord gives back every field that holds no line break.
void WriteCaretRecord(std::string& Out, const std::string_view* Fields, size_t Count);

// Calls OnLine(std::string_view) for every line of Text. A line ends at CR LF, at a lone
// CR or at a lone LF; a last line without a line end still counts; a NUL ends the text.
template <class F>
void ForEachLine(std::string_view Text, F&& OnLine) {
  const char* p = Text.data();
  const char* end = p + Text.size();
  if (p == end) return;
  if (const void* nul = std::memchr(p, 0, Text.size())) end = static_cast<const char*>(nul);
  // The next CR and LF are each searched once and kept until passed, so a file with
  // only one kind of line end is still scanned once.
  auto next = [&](char c) {
    const void* at = std::memchr(p, c, static_cast<size_t>(end - p));
    return at ? static_cast<const char*>(at) : end;
  };
  const char* cr = nullptr;
  const char* lf = nullptr;
  while (p < end) {
    if (!cr || cr < p) cr = next('\r');
    if (!lf || lf < p) lf = next('\n');
    const char* q = cr < lf ? cr : lf;
    OnLine(std::string_view(p, static_cast<size_t>(q - p)));
    if (q < end) {
      if (*q == '\r' && q + 1 < end && q[1] == '\n') ++q;
      ++q;
    }
    p = q;
  }
}

// ForEachLine over a text read in blocks of about BlockSize bytes (more for a longer
// line) from Read(buffer, count), which returns 0 at the end. Only one block and the
// unfinished line before it are held; a NUL ends the text. Returns true when anything
// but NULs follows that NUL: the text read is then not all the file holds (bytes after
// the NUL are only looked at, never kept).
bool ForEachLineInBlocks(const std::function<size_t(char*, size_t)>& Read, size_t BlockSize,
                         const std::function<void(std::string_view)>& OnLine);

// The folder holding the running executable, with its trailing separator. Every data
// file is looked up there, never in the current directory.
std::string ExeFolder();

// True when A and B are equal ignoring letter case by the user's locale's rules
// (Windows: CompareStringA on the user default locale; elsewhere: ASCII and Latin-1).
bool SameTextAnsi(const std::string& A, const std::string& B);
