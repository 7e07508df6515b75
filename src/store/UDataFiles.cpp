// Reading and writing the three data files of the stores declared in UProjects.h.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/UProjects.h"
#include "store/UUtils.h"
#include "store/UValueEscape.h"

namespace {
constexpr std::string_view kHeaderTag = "Header^";
constexpr std::string_view kEndLine = "EndProject";
constexpr std::string_view kLineEnd = "\r\n";

std::string_view EntryOrEmpty(const std::vector<std::string>& Entries, size_t Count, size_t i) {
  return i < Count ? std::string_view(Entries[i]) : std::string_view();
}

std::string Decoded(const std::vector<std::string>& Entries, size_t Count, size_t i) {
  return DecodeStoredValue(EntryOrEmpty(Entries, Count, i));
}

// A value as it is stored in Place: the value itself when it needs no escape, else
// its escaped form in Scratch.
std::string_view StoredView(const std::string& Value, TValuePlace Place, std::string& Scratch) {
  if (!ValueNeedsEscape(Value, Place)) return Value;
  Scratch.clear();
  AppendStoredValue(Scratch, Value, Place);
  return Scratch;
}
}  // namespace

// ---- categories.dat ----

void TProjects::LoadCategoriesFromText(std::string_view Text) {
  std::vector<std::string> fresh;
  ForEachLine(Text, [&](std::string_view line) { fresh.push_back(DecodeStoredValue(line)); });
  Categories.swap(fresh);
}

std::string TProjects::CategoriesText() const {
  size_t size = 0;
  for (const std::string& c : Categories) size += c.size() + kLineEnd.size();
  std::string out;
  out.reserve(size);
  for (const std::string& c : Categories) {
    AppendStoredValue(out, c, vpLine);
    out += kLineEnd;
  }
  return out;
}

void TProjects::LoadCategories(const std::string& Folder) {
  std::string text;
  if (ReadStoreFile(Folder + CategoriesFileName, text)) LoadCategoriesFromText(text);
}

void TProjects::SaveCategories(const std::string& Folder) const {
  WriteStoreFile(Folder + CategoriesFileName, CategoriesText());
}

void TProjects::LoadCategories() { LoadCategories(ExeFolder()); }
void TProjects::SaveCategories() const { SaveCategories(ExeFolder()); }

// ---- projects.dat ----

void TProjects::LoadProjectsFromText(std::string_view Text) {
  TOwnedList<TProject> fresh;
  std::unique_ptr<TProject> current;
  std::vector<std::string> entries;
  ForEachLine(Text, [&](std::string_view line) {
    if (IsBlankCtl(line)) return;
    if (line.find(kHeaderTag) != std::string_view::npos) {
      const size_t n = SplitByChar('^', line, entries);
      current = std::make_unique<TProject>();
      current->Name = Decoded(entries, n, 1);
      current->Category = Decoded(entries, n, 2);
      current->StartDate = Decoded(entries, n, 3);
      current->EndDate = Decoded(entries, n, 4);
    } else if (line.find(kEndLine) != std::string_view::npos) {
      if (!current) return;
      std::string label = current->Name;
      fresh.Add(std::move(label), std::move(current));
    } else if (current) {
      const size_t n = ReadCaretRecord(line, entries);
      auto task = std::make_unique<TTask>(EntryOrEmpty(entries, n, 0) == "True", Decoded(entries, n, 1),
                                          Decoded(entries, n, 2), Decoded(entries, n, 3),
                                          Decoded(entries, n, 4));
      std::string label = task->Description;
      current->Tasks.Add(std::move(label), std::move(task));
    }
  });
  AppendFrom(fresh);
}

std::string TProjects::ProjectsText() const {
  size_t size = 0;
  for (int i = 0; i < Count(); ++i) {
    const TProject& p = *Items(i);
    size += 32 + p.Name.size() + p.Category.size() + p.StartDate.size() + p.EndDate.size();
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& k = *p.Tasks.Items(t);
      size += 24 + k.Description.size() + k.Notes.size() + k.StartDate.size() + k.EndDate.size();
    }
  }
  std::string out;
  out.reserve(size);
  std::string s1, s2, s3, s4;  // escaped values, reused
  for (int i = 0; i < Count(); ++i) {
    const TProject& p = *Items(i);
    out += kHeaderTag;
    for (const std::string* v : {&p.Name, &p.Category, &p.StartDate, &p.EndDate}) {
      AppendStoredValue(out, *v, vpCaret);
      out += '^';
    }
    out += kLineEnd;
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& k = *p.Tasks.Items(t);
      const std::string_view fields[5] = {
          k.Done ? "True" : "False", StoredView(k.Description, vpTaskField, s1),
          StoredView(k.Notes, vpTaskField, s2), StoredView(k.StartDate, vpTaskField, s3),
          StoredView(k.EndDate, vpTaskField, s4)};
      WriteCaretRecord(out, fields, 5);
      out += kLineEnd;
    }
    out += kEndLine;
    out += kLineEnd;
  }
  return out;
}

void TProjects::LoadProjects(const std::string& Folder) {
  std::string text;
  if (ReadStoreFile(Folder + ProjectsFileName, text)) LoadProjectsFromText(text);
}

void TProjects::SaveProjects(const std::string& Folder) const {
  WriteStoreFile(Folder + ProjectsFileName, ProjectsText());
}

void TProjects::LoadProjects() { LoadProjects(ExeFolder()); }
void TProjects::SaveProjects() const { SaveProjects(ExeFolder()); }

// ---- Hours.dat ----

void THours::LoadHoursFromText(std::string_view Text) {
  TOwnedList<TToDoHour> fresh;
  std::vector<std::string> entries;
  ForEachLine(Text, [&](std::string_view line) {
    if (IsBlankCtl(line)) return;
    const size_t n = SplitByChar('^', line, entries);
    if (n < 3) return;
    auto h = std::make_unique<TToDoHour>();
    h->Day = DecodeStoredValue(entries[0]);
    h->Hour = DecodeStoredValue(entries[1]);
    h->Action = DecodeStoredValue(entries[2]);
    std::string label;
    label.reserve(h->Day.size() + 1 + h->Hour.size());
    label.append(h->Day).append(1, '-').append(h->Hour);
    fresh.Add(std::move(label), std::move(h));
  });
  AppendFrom(fresh);
}

std::string THours::HoursText() const {
  size_t size = 0;
  for (int i = 0; i < Count(); ++i) {
    const TToDoHour& h = *Items(i);
    size += 5 + h.Day.size() + h.Hour.size() + h.Action.size();
  }
  std::string out;
  out.reserve(size);
  for (int i = 0; i < Count(); ++i) {
    const TToDoHour& h = *Items(i);
    for (const std::string* v : {&h.Day, &h.Hour, &h.Action}) {
      AppendStoredValue(out, *v, vpCaret);
      out += '^';
    }
    out += kLineEnd;
  }
  return out;
}

void THours::LoadHours(const std::string& Folder) {
  std::string text;
  if (ReadStoreFile(Folder + HoursFileName, text)) LoadHoursFromText(text);
}

void THours::SaveHours(const std::string& Folder) const { WriteStoreFile(Folder + HoursFileName, HoursText()); }

void THours::LoadHours() { LoadHours(ExeFolder()); }
void THours::SaveHours() const { SaveHours(ExeFolder()); }
