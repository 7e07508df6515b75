// Reading and writing the three data files of the stores declared in UProjects.h.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/UProjects.h"
#include "store/UUtils.h"
#include "store/UValueEscape.h"
#include "ui/SafeFile.h"

namespace {
constexpr std::string_view kHeaderTag = "Header^";
constexpr std::string_view kEndLine = "EndProject";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFieldSeparator = "^,^";
constexpr std::string_view kRecordEnd = "^\r\n";

std::string_view EntryOrEmpty(const std::vector<std::string_view>& Entries, size_t Count, size_t i) {
  return i < Count ? Entries[i] : std::string_view();
}

std::string Decoded(const std::vector<std::string_view>& Entries, size_t Count, size_t i,
                    TValuePlace Place) {
  return DecodeStoredValue(EntryOrEmpty(Entries, Count, i), Place);
}

// Each file has a reader that takes its lines one by one into fresh lists, which the
// store takes over only once the whole text is read.
template <class R>
void ReadTextInto(std::string_view Text, R& Reader) {
  ForEachLine(Text, [&](std::string_view line) { Reader.Line(line); });
}

// False when there is no file at Path. PartlyRead: see ReadStoreFileLines.
template <class R>
bool ReadFileInto(const std::string& Path, R& Reader, bool& PartlyRead) {
  return ReadStoreFileLines(Path, [&](std::string_view line) { Reader.Line(line); }, &PartlyRead);
}
}  // namespace

// Where a file's text goes as it is built: kept whole (File null), or passed to the
// file in pieces so that saving a large store never holds its whole text.
class TTextOut {
 public:
  explicit TTextOut(TSafeFileWriter* File, size_t Expected = 0) : FFile(File) {
    Text.reserve(File ? kSpillSize + 4096 : Expected);
  }
  std::string Text;
  // Called after each record.
  void Spill() {
    if (FFile && Text.size() >= kSpillSize) {
      FFile->Write(Text);
      Text.clear();
    }
  }
  void Finish() {
    FFile->Write(Text);
    FFile->Commit();
  }

 private:
  static constexpr size_t kSpillSize = 256 * 1024;
  TSafeFileWriter* FFile;
};

namespace {
// Builds a file's text with Build(TTextOut&) straight into the file at Path.
template <class B>
void SaveText(const std::string& Path, B&& Build) {
  TSafeFileWriter file(Path);
  TTextOut out(&file);
  Build(out);
  out.Finish();
}
}  // namespace

// ---- categories.dat ----

namespace {
struct TCategoriesReader {
  std::vector<std::string> Fresh;
  void Line(std::string_view line) { Fresh.push_back(DecodeStoredValue(line, vpLine)); }
};
}  // namespace

void TProjects::LoadCategoriesFromText(std::string_view Text) {
  TCategoriesReader reader;
  ReadTextInto(Text, reader);
  Categories.swap(reader.Fresh);
}

void TProjects::WriteCategories(TTextOut& Out) const {
  for (const std::string& c : Categories) {
    AppendStoredValue(Out.Text, c, vpLine);
    Out.Text += kLineEnd;
    Out.Spill();
  }
}

std::string TProjects::CategoriesText() const {
  size_t size = 0;
  for (const std::string& c : Categories) size += c.size() + kLineEnd.size();
  TTextOut out(nullptr, size);
  WriteCategories(out);
  return std::move(out.Text);
}

bool TProjects::LoadCategories(const std::string& Folder) {
  TCategoriesReader reader;
  bool partly = false;
  if (ReadFileInto(Folder + CategoriesFileName, reader, partly)) Categories.swap(reader.Fresh);
  return !partly;
}

void TProjects::SaveCategories(const std::string& Folder) const {
  SaveText(Folder + CategoriesFileName, [this](TTextOut& out) { WriteCategories(out); });
}

bool TProjects::LoadCategories() { return LoadCategories(ExeFolder()); }
void TProjects::SaveCategories() const { SaveCategories(ExeFolder()); }

// ---- projects.dat ----

namespace {
// The projects file, line by line, into a fresh list.
class TProjectsReader {
 public:
  TOwnedList<TProject> Fresh;

  void Line(std::string_view line) {
    if (IsBlankCtl(line)) return;
    if (line.find(kHeaderTag) != std::string_view::npos) {
      const size_t n = SplitByChar('^', line, FEntries);
      FCurrent = std::make_unique<TProject>();
      FCurrent->Name = Decoded(FEntries, n, 1, vpCaret);
      FCurrent->Category = Decoded(FEntries, n, 2, vpCaret);
      FCurrent->StartDate = Decoded(FEntries, n, 3, vpCaret);
      FCurrent->EndDate = Decoded(FEntries, n, 4, vpCaret);
      FTasks.clear();
    } else if (line.find(kEndLine) != std::string_view::npos) {
      if (!FCurrent) return;
      FCurrent->Tasks.Reserve(static_cast<int>(FTasks.size()));
      for (auto& t : FTasks) FCurrent->Tasks.Add(std::move(t.first), std::move(t.second));
      FTasks.clear();
      std::string label = FCurrent->Name;
      Fresh.Add(std::move(label), std::move(FCurrent));
    } else if (FCurrent) {
      const size_t n = ReadCaretRecord(line, FEntries, FScratch);
      auto task = std::make_unique<TTask>(EntryOrEmpty(FEntries, n, 0) == "True",
                                          Decoded(FEntries, n, 1, vpTaskField),
                                          Decoded(FEntries, n, 2, vpTaskField),
                                          Decoded(FEntries, n, 3, vpTaskField),
                                          Decoded(FEntries, n, 4, vpTaskField));
      std::string label = task->Description;
      FTasks.emplace_back(std::move(label), std::move(task));
    }
  }

 private:
  std::unique_ptr<TProject> FCurrent;
  // The current project's tasks gather here and move to it in one step at its end
  // line, so its list is sized once instead of growing task by task.
  std::vector<std::pair<std::string, std::unique_ptr<TTask>>> FTasks;
  std::vector<std::string_view> FEntries;
  std::string FScratch;
};
}  // namespace

void TProjects::LoadProjectsFromText(std::string_view Text) {
  TProjectsReader reader;
  ReadTextInto(Text, reader);
  AppendFrom(reader.Fresh);
}

void TProjects::WriteProjects(TTextOut& Out) const {
  std::string& out = Out.Text;
  for (int i = 0; i < Count(); ++i) {
    const TProject& p = *Items(i);
    out += kHeaderTag;
    for (const std::string* v : {&p.Name, &p.Category, &p.StartDate, &p.EndDate}) {
      AppendStoredValue(out, *v, vpCaret);
      out += '^';
    }
    out += kLineEnd;
    // Task lines are caret records; stored values hold no caret, so none is doubled.
    for (int t = 0; t < p.Tasks.Count(); ++t) {
      const TTask& k = *p.Tasks.Items(t);
      out += k.Done ? std::string_view("^True^,^") : std::string_view("^False^,^");
      AppendStoredValue(out, k.Description, vpTaskField);
      out += kFieldSeparator;
      AppendStoredValue(out, k.Notes, vpTaskField);
      out += kFieldSeparator;
      AppendStoredValue(out, k.StartDate, vpTaskField);
      out += kFieldSeparator;
      AppendStoredValue(out, k.EndDate, vpTaskField);
      out += kRecordEnd;
    }
    out += kEndLine;
    out += kLineEnd;
    Out.Spill();
  }
}

std::string TProjects::ProjectsText() const {
  // A guess from the counts only: reading every value's size first would touch every
  // task twice, which costs more than the string's occasional growth.
  size_t size = 0;
  for (int i = 0; i < Count(); ++i) size += 64 + 80 * static_cast<size_t>(Items(i)->Tasks.Count());
  TTextOut out(nullptr, size);
  WriteProjects(out);
  return std::move(out.Text);
}

bool TProjects::LoadProjects(const std::string& Folder) {
  TProjectsReader reader;
  bool partly = false;
  if (ReadFileInto(Folder + ProjectsFileName, reader, partly)) AppendFrom(reader.Fresh);
  return !partly;
}

void TProjects::SaveProjects(const std::string& Folder) const {
  SaveText(Folder + ProjectsFileName, [this](TTextOut& out) { WriteProjects(out); });
}

bool TProjects::LoadProjects() { return LoadProjects(ExeFolder()); }
void TProjects::SaveProjects() const { SaveProjects(ExeFolder()); }

// ---- Hours.dat ----

namespace {
// The planner file, line by line, into a fresh list.
class THoursReader {
 public:
  TOwnedList<TToDoHour> Fresh;

  void Line(std::string_view line) {
    if (IsBlankCtl(line)) return;
    const size_t n = SplitByChar('^', line, FEntries);
    if (n < 3) return;
    auto h = std::make_unique<TToDoHour>();
    h->Day = DecodeStoredValue(FEntries[0], vpCaret);
    h->Hour = DecodeStoredValue(FEntries[1], vpCaret);
    h->Action = DecodeStoredValue(FEntries[2], vpCaret);
    std::string label;
    label.reserve(h->Day.size() + 1 + h->Hour.size());
    label.append(h->Day).append(1, '-').append(h->Hour);
    Fresh.Add(std::move(label), std::move(h));
  }

 private:
  std::vector<std::string_view> FEntries;
};
}  // namespace

void THours::LoadHoursFromText(std::string_view Text) {
  THoursReader reader;
  ReadTextInto(Text, reader);
  AppendFrom(reader.Fresh);
}

void THours::WriteHours(TTextOut& Out) const {
  for (int i = 0; i < Count(); ++i) {
    const TToDoHour& h = *Items(i);
    for (const std::string* v : {&h.Day, &h.Hour, &h.Action}) {
      AppendStoredValue(Out.Text, *v, vpCaret);
      Out.Text += '^';
    }
    Out.Text += kLineEnd;
    Out.Spill();
  }
}

std::string THours::HoursText() const {
  size_t size = 0;
  for (int i = 0; i < Count(); ++i) {
    const TToDoHour& h = *Items(i);
    size += 5 + h.Day.size() + h.Hour.size() + h.Action.size();
  }
  TTextOut out(nullptr, size);
  WriteHours(out);
  return std::move(out.Text);
}

bool THours::LoadHours(const std::string& Folder) {
  THoursReader reader;
  bool partly = false;
  if (ReadFileInto(Folder + HoursFileName, reader, partly)) AppendFrom(reader.Fresh);
  return !partly;
}

void THours::SaveHours(const std::string& Folder) const {
  SaveText(Folder + HoursFileName, [this](TTextOut& out) { WriteHours(out); });
}

bool THours::LoadHours() { return LoadHours(ExeFolder()); }
void THours::SaveHours() const { SaveHours(ExeFolder()); }
