// Reads arbitrary bytes as one of the data files (chosen at build time). Whatever the
// reader makes of them must survive a write and a second read unchanged, and where no
// value needs an escape the writer must give the plain format's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/UProjects.h"
#include "store/UUtils.h"
#include "store/UValueEscape.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

[[maybe_unused]] void CheckSameProjects(const TProjects& a, const TProjects& b) {
  Check(a.Count() == b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    const TProject& p = *a.Items(i);
    const TProject& q = *b.Items(i);
    Check(a.Labels(i) == p.Name && b.Labels(i) == q.Name);
    Check(p.Name == q.Name && p.Category == q.Category && p.StartDate == q.StartDate &&
          p.EndDate == q.EndDate && p.Tasks.Count() == q.Tasks.Count());
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& x = *p.Tasks.Items(t);
      const TTask& y = *q.Tasks.Items(t);
      Check(x.Done == y.Done && x.Description == y.Description && x.Notes == y.Notes &&
            x.StartDate == y.StartDate && x.EndDate == y.EndDate);
    }
  }
}

// The files as written without any escape: the writer must give exactly these bytes
// whenever no value needs one.
[[maybe_unused]] std::string PlainProjectsText(const TProjects& s, bool& Plain) {
  std::string out;
  Plain = true;
  auto value = [&](const std::string& v, TValuePlace place) {
    Plain = Plain && !ValueNeedsEscape(v, place);
    out += v;
  };
  for (int i = 0; i < s.Count(); ++i) {
    const TProject& p = *s.Items(i);
    out += "Header^";
    for (const std::string* v : {&p.Name, &p.Category, &p.StartDate, &p.EndDate}) {
      value(*v, vpCaret);
      out += "^";
    }
    out += "\r\n";
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& k = *p.Tasks.Items(t);
      out += k.Done ? "^True^" : "^False^";
      for (const std::string* v : {&k.Description, &k.Notes, &k.StartDate, &k.EndDate}) {
        out += ",^";
        value(*v, vpTaskField);
        out += "^";
      }
      out += "\r\n";
    }
    out += "EndProject\r\n";
  }
  return out;
}

[[maybe_unused]] std::string PlainHoursText(const THours& h, bool& Plain) {
  std::string out;
  Plain = true;
  for (int i = 0; i < h.Count(); ++i) {
    for (const std::string* v : {&h.Items(i)->Day, &h.Items(i)->Hour, &h.Items(i)->Action}) {
      Plain = Plain && !ValueNeedsEscape(*v, vpCaret);
      out += *v + "^";
    }
    out += "\r\n";
  }
  return out;
}

[[maybe_unused]] std::string PlainCategoriesText(const TProjects& s, bool& Plain) {
  std::string out;
  Plain = true;
  for (const std::string& c : s.Categories) {
    Plain = Plain && !ValueNeedsEscape(c, vpLine);
    out += c + "\r\n";
  }
  return out;
}

[[maybe_unused]] void CheckSameHours(const THours& a, const THours& b) {
  Check(a.Count() == b.Count());
  for (int i = 0; i < a.Count(); ++i) {
    const TToDoHour& x = *a.Items(i);
    const TToDoHour& y = *b.Items(i);
    Check(a.Labels(i) == x.Day + "-" + x.Hour && a.Labels(i) == b.Labels(i));
    Check(x.Day == y.Day && x.Hour == y.Hour && x.Action == y.Action);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
#if defined(STORE_FUZZ_PROJECTS)
  TProjects first, second;
  first.LoadProjectsFromText(text);
  const std::string written = first.ProjectsText();
  second.LoadProjectsFromText(written);
  CheckSameProjects(first, second);
  Check(second.ProjectsText() == written);
  bool plain = false;
  const std::string plainText = PlainProjectsText(first, plain);
  if (plain) Check(written == plainText);
#elif defined(STORE_FUZZ_HOURS)
  THours first, second;
  first.LoadHoursFromText(text);
  const std::string written = first.HoursText();
  second.LoadHoursFromText(written);
  CheckSameHours(first, second);
  Check(second.HoursText() == written);
  bool plain = false;
  const std::string plainText = PlainHoursText(first, plain);
  if (plain) Check(written == plainText);
#elif defined(STORE_FUZZ_CATEGORIES)
  TProjects first, second;
  first.LoadCategoriesFromText(text);
  const std::string written = first.CategoriesText();
  second.LoadCategoriesFromText(written);
  Check(first.Categories == second.Categories);
  Check(second.CategoriesText() == written);
  bool plain = false;
  const std::string plainText = PlainCategoriesText(first, plain);
  if (plain) Check(written == plainText);
#elif defined(STORE_FUZZ_CARET)
  std::vector<std::string_view> fields, again;
  std::string scratch, scratch2;
  const size_t n = ReadCaretRecord(text, fields, scratch);
  std::string line;
  WriteCaretRecord(line, fields.data(), n);
  Check(ReadCaretRecord(line, again, scratch2) == n);
  for (size_t i = 0; i < n; ++i) Check(fields[i] == again[i]);
  for (TValuePlace place : {vpLine, vpCaret, vpTaskField}) {
    // The escape gives every value back, whatever its place.
    std::string stored;
    AppendStoredValue(stored, text, place);
    Check(DecodeStoredValue(stored, place) == text);
    Check((stored == text) == !ValueNeedsEscape(text, place));
    // Read as stored text, the input is taken literally unless it is exactly what the
    // writer makes for the value it decodes to: a file written without escapes loads
    // as written, but for values that are themselves escapes.
    const std::string read = DecodeStoredValue(text, place);
    if (read != text) {
      std::string rewritten;
      AppendStoredValue(rewritten, read, place);
      Check(rewritten == text);
    }
  }
#elif defined(STORE_FUZZ_LINES)
  // The first byte picks the block size and the largest read: the lines read in blocks
  // must be those of the whole text, whatever the boundaries and short reads.
  if (text.empty()) return 0;
  const size_t block = 2 + static_cast<unsigned char>(text[0]) % 64;
  const size_t most = 1 + static_cast<unsigned char>(text[0]) / 64;
  const std::string_view body = text.substr(1);
  std::vector<std::string> whole, blocks;
  ForEachLine(body, [&](std::string_view l) { whole.emplace_back(l); });
  size_t at = 0;
  ForEachLineInBlocks(
      [&](char* buffer, size_t count) {
        const size_t n = std::min({count, most * 7, body.size() - at});
        body.copy(buffer, n, at);
        at += n;
        return n;
      },
      block, [&](std::string_view l) { blocks.emplace_back(l); });
  Check(whole == blocks);
#endif
  return 0;
}
