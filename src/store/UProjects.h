// The project and planner stores and their three data files, all in the executable's
// folder: "categories.dat" (one category name a line), "projects.dat" (per project a
// header line, its task lines as caret records, then "EndProject") and "Hours.dat"
// (Day^Hour^Action^ a line). Every line ends with CR LF. Values that the plain lines
// cannot hold are written with the escape described in UValueEscape.h.
//
// Loading: a missing file changes nothing; a file that exists but cannot be read throws
// EStoreError and changes nothing; malformed content never throws: the file is parsed
// into fresh lists that replace (categories) or are appended to (projects, planner) the
// store only once the whole text is read. Rules for lines the writer never makes:
// - projects: a header line with fewer than five entries (the tag and four values)
//   leaves the missing values empty; a task line with fewer than five fields leaves the
//   missing ones empty, and a quoted field the line ends before closing runs to the end
//   of the line; task and end lines outside a project (before any header, or after an
//   end line) are skipped; a project counts only once its end line is read, so a header
//   followed by another header or by the end of the file gives no project;
// - planner: a line with fewer than three values is skipped.
//
// Saving: each file is written to a temporary file and moved over the old one, so a
// failure (EStoreError, naming the file) leaves that file as it was.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/UOwnedList.h"
#include "store/UStoreFile.h"

class TTextOut;

inline constexpr const char* CategoriesFileName = "categories.dat";
inline constexpr const char* ProjectsFileName = "projects.dat";
inline constexpr const char* HoursFileName = "Hours.dat";

class TTask {
 public:
  bool Done;
  std::string Description, Notes, StartDate, EndDate;
  TTask(bool ADone, std::string ADescription, std::string ANotes, std::string AStartDate,
        std::string AEndDate);
};

// Entries are labelled with the task's description as it was when added.
class TTaskList : public TOwnedList<TTask> {};

class TProject {
 public:
  std::string Name;
  TTaskList Tasks;
  std::string Category, StartDate, EndDate;

  void ClearTasks() { Tasks.Clear(); }
  // Replaces the tasks with the built-in checklist of eleven open tasks.
  void LoadDefaultTasks();
  int DoneCount() const;
  // Done tasks in percent, 0 to 100, rounded to nearest with ties to even; 0 without tasks.
  int DonePercent() const;
};

// The project store: entries labelled with the project's name; duplicates allowed.
class TProjects : public TOwnedList<TProject> {
 public:
  std::vector<std::string> Categories;

  // The first project whose Name equals Name exactly; Index gets its position. Returns
  // nullptr and leaves Index alone when there is none.
  TProject* FindProjectByName(const std::string& Name, int& Index) const;
  // Position of the first category equal to Name ignoring letter case, or -1.
  int IndexOfCategory(const std::string& Name) const;

  // The no-argument forms use the executable's folder; Folder ends with a separator.
  // A load returns false when the file's text ended at a NUL byte with more after it:
  // the store then holds only the part before it (see ForEachLineInBlocks).
  bool LoadCategories();
  bool LoadProjects();
  void SaveCategories() const;
  void SaveProjects() const;
  bool LoadCategories(const std::string& Folder);
  bool LoadProjects(const std::string& Folder);
  void SaveCategories(const std::string& Folder) const;
  void SaveProjects(const std::string& Folder) const;

  // The file contents without the file: what Load* reads and Save* writes.
  void LoadCategoriesFromText(std::string_view Text);
  void LoadProjectsFromText(std::string_view Text);
  std::string CategoriesText() const;
  std::string ProjectsText() const;

 private:
  void WriteCategories(TTextOut& Out) const;
  void WriteProjects(TTextOut& Out) const;
};

class TToDoHour {
 public:
  std::string Day, Hour, Action;
};

// The planner store: entries labelled Day + "-" + Hour.
class THours : public TOwnedList<TToDoHour> {
 public:
  // Position of the first entry whose label equals Key ignoring letter case, or -1.
  int IndexOf(const std::string& Key) const;

  // False when only part of the file was read, as for TProjects.
  bool LoadHours();
  void SaveHours() const;
  bool LoadHours(const std::string& Folder);
  void SaveHours(const std::string& Folder) const;

  void LoadHoursFromText(std::string_view Text);
  std::string HoursText() const;

 private:
  void WriteHours(TTextOut& Out) const;
};
