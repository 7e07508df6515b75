/*
 * Builds the task and project records and the lookups of the project and planner stores. TTask
 * takes its strings by value and moves them into its fields. A project's tasks live in its
 * TTaskList: LoadDefaultTasks refills it, DoneCount counts the done entries and DonePercent turns
 * that count into a rounded percentage. Each lookup scans in list order and returns the first
 * match. Project names compare exactly, while categories and planner labels ignore letter case
 * through SameTextAnsi.
 */
#include "store/UProjects.h"

#include <cmath>
#include <utility>

#include "store/UUtils.h"

TTask::TTask(bool ADone, std::string ADescription, std::string ANotes, std::string AStartDate,
             std::string AEndDate)
    : Done(ADone),
      Description(std::move(ADescription)),
      Notes(std::move(ANotes)),
      StartDate(std::move(AStartDate)),
      EndDate(std::move(AEndDate)) {}

void TProject::LoadDefaultTasks() {
  static const char* const kDefaults[] = {
      "Purchase Domain Name",  "Purchase Web Hosting",  "Develop Info Product",
      "Write Web Sales Copy",  "Header & Box Graphics", "Setup Web Sites Pages",
      "Gather Testimonial",    "New Click Bank Account", "Solo & Affiliate Ads",
      "Send Mailing To Lists", "Sell one"};
  // Emptied first so the checklist replaces the tasks rather than adding to them; each entry's
  // label and description are the same text.
  ClearTasks();
  for (const char* d : kDefaults) Tasks.Add(d, std::make_unique<TTask>(false, d, "", "", ""));
}

int TProject::DoneCount() const {
  int n = 0;
  for (int i = 0; i < Tasks.Count(); ++i)
    if (Tasks.Items(i)->Done) ++n;
  return n;
}

int TProject::DonePercent() const {
  const int count = Tasks.Count();
  // Without tasks the quotient below would divide by zero.
  if (count == 0) return 0;
  // The quotient first, in extended precision, then the scaling: this order decides the
  // ties (1 of 8 is exactly 12.5, which goes to the even 12).
  const long double quotient = static_cast<long double>(DoneCount()) / static_cast<long double>(count);
  const long double scaled = quotient * 100.0L;
  long double whole = std::floor(scaled);
  const long double frac = scaled - whole;
  // Worked ties: 1 of 8 gives 12.5, whole 12, frac 0.5, and 12 is even, so 12 stays; 3 of 8 gives
  // 37.5, and 37 is odd, so it becomes 38.
  if (frac > 0.5L || (frac == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  return static_cast<int>(whole);
}

TProject* TProjects::FindProjectByName(const std::string& Name, int& Index) const {
  for (int i = 0; i < Count(); ++i) {
    TProject* p = Items(i);
    if (p->Name == Name) {
      Index = i;
      return p;
    }
  }
  return nullptr;
}

int TProjects::IndexOfCategory(const std::string& Name) const {
  for (size_t i = 0; i < Categories.size(); ++i)
    if (SameTextAnsi(Categories[i], Name)) return static_cast<int>(i);
  return -1;
}

int THours::IndexOf(const std::string& Key) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAnsi(Labels(i), Key)) return i;
  return -1;
}
