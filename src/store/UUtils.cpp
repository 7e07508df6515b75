#include "store/UUtils.h"

namespace {
inline bool IsCtl(char c) { return static_cast<unsigned char>(c) <= 32; }
// The caret record treats NUL as an ordinary character: only codes 1 to 32 separate.
inline bool IsSpaceCtl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

inline void PutField(std::vector<std::string_view>& Target, size_t& Count, std::string_view Value) {
  if (Count == Target.size())
    Target.push_back(Value);
  else
    Target[Count] = Value;
  ++Count;
}
}  // namespace

size_t SplitByChar(char Delimiter, std::string_view Text, std::vector<std::string_view>& Target) {
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t at = Text.find(Delimiter, start);
    if (at == std::string_view::npos) break;
    PutField(Target, count, Text.substr(start, at - start));
    start = at + 1;
  }
  if (start < Text.size()) PutField(Target, count, Text.substr(start));
  return count;
}

void SplitByChar(char Delimiter, const std::string& Text, std::vector<std::string>& Target) {
  std::vector<std::string_view> views;
  const size_t n = SplitByChar(Delimiter, std::string_view(Text), views);
  std::vector<std::string> result(views.begin(), views.begin() + static_cast<std::ptrdiff_t>(n));
  Target.swap(result);
}

bool IsBlankCtl(std::string_view Text) {
  for (char c : Text)
    if (!IsCtl(c)) return false;
  return true;
}

std::string TrimCtl(const std::string& Text) {
  size_t b = 0, e = Text.size();
  while (b < e && IsCtl(Text[b])) ++b;
  while (e > b && IsCtl(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

size_t ReadCaretRecord(std::string_view Line, std::vector<std::string_view>& Target, std::string& Scratch) {
  // Unescaped fields are never longer than the line: with this room, views into
  // Scratch stay valid while later fields are added.
  Scratch.clear();
  Scratch.reserve(Line.size());
  size_t count = 0;
  const size_t n = Line.size();
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < n && IsSpaceCtl(Line[i])) ++i;
  };
  skipSpace();
  while (i < n) {
    if (Line[i] == '^') {
      ++i;
      size_t at = Line.find('^', i);
      if (at == std::string_view::npos) {  // left open: the rest of the line
        PutField(Target, count, Line.substr(i));
        i = n;
      } else if (at + 1 >= n || Line[at + 1] != '^') {  // the usual field: no doubled caret
        PutField(Target, count, Line.substr(i, at - i));
        i = at + 1;
      } else {
        const size_t start = Scratch.size();
        for (;;) {
          if (at == std::string_view::npos) {
            Scratch.append(Line.data() + i, n - i);
            i = n;
            break;
          }
          Scratch.append(Line.data() + i, at - i);
          if (at + 1 < n && Line[at + 1] == '^') {
            Scratch += '^';
            i = at + 2;
            at = Line.find('^', i);
          } else {
            i = at + 1;
            break;
          }
        }
        PutField(Target, count, std::string_view(Scratch).substr(start));
      }
    } else {
      const size_t start = i;
      while (i < n && Line[i] != ',' && !IsSpaceCtl(Line[i])) ++i;
      PutField(Target, count, Line.substr(start, i - start));
    }
    skipSpace();
    if (i < n && Line[i] == ',') {
      if (i == n - 1) PutField(Target, count, {});
      ++i;
      skipSpace();
    }
  }
  return count;
}

void WriteCaretRecord(std::string& Out, const std::string_view* Fields, size_t Count) {
  for (size_t f = 0; f < Count; ++f) {
    Out += f == 0 ? "^" : "^,^";
    const std::string_view v = Fields[f];
    size_t start = 0;
    for (size_t at; (at = v.find('^', start)) != std::string_view::npos; start = at + 1)
      Out.append(v.data() + start, at - start + 1) += '^';
    Out.append(v.data() + start, v.size() - start);
  }
  if (Count > 0) Out += '^';
}

namespace {
bool AnyNonZero(const char* P, size_t N) {
  for (size_t i = 0; i < N; ++i)
    if (P[i] != 0) return true;
  return false;
}
}  // namespace

bool ForEachLineInBlocks(const std::function<size_t(char*, size_t)>& Read, size_t BlockSize,
                         const std::function<void(std::string_view)>& OnLine) {
  if (BlockSize < 2) BlockSize = 2;
  std::string buf(BlockSize, '\0');
  size_t kept = 0;  // bytes of an unfinished line at the start of buf
  bool end = false;
  bool moreAfterNul = false;
  while (!end) {
    if (buf.size() - kept < BlockSize / 2 + 1) buf.resize(buf.size() * 2);  // a long line
    const size_t n = Read(buf.data() + kept, buf.size() - kept);
    size_t have = kept + n;
    end = n == 0;
    if (const void* nul = n ? std::memchr(buf.data() + kept, 0, n) : nullptr) {
      have = static_cast<size_t>(static_cast<const char*>(nul) - buf.data());
      end = true;
      // Zeros after the text (a file padded by a crash) lose nothing; anything else does.
      moreAfterNul = AnyNonZero(buf.data() + have, kept + n - have);
      for (size_t m; !moreAfterNul && (m = Read(buf.data() + have, buf.size() - have)) > 0;)
        moreAfterNul = AnyNonZero(buf.data() + have, m);
    }
    // Lines up to the last line end; a CR as the last byte waits for the next block,
    // which may start with its LF.
    size_t cut = have;
    if (!end) {
      if (cut > 0 && buf[cut - 1] == '\r') --cut;
      while (cut > 0 && buf[cut - 1] != '\n' && buf[cut - 1] != '\r') --cut;
    }
    ForEachLine(std::string_view(buf.data(), cut), OnLine);
    kept = have - cut;
    std::memmove(buf.data(), buf.data() + cut, kept);
  }
  return moreAfterNul;
}
