/*
 * Tests the in-memory model: done counts and the rounded done percentage, the default task list,
 * lookups by project name, category and hour key, and TOwnedList's ownership of its entries.
 * MakeProject gives tasks labelled t0, t1 and so on, with the first Done of them marked done.
 * TCounted's shared counter shows when a list destroys what it holds.
 */
#include "store/UProjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
std::unique_ptr<TProject> MakeProject(const std::string& Name, int Tasks = 0, int Done = 0) {
  auto p = std::make_unique<TProject>();
  p->Name = Name;
  for (int i = 0; i < Tasks; ++i)
    p->Tasks.Add("t" + std::to_string(i),
                 std::make_unique<TTask>(i < Done, "t" + std::to_string(i), "", "", ""));
  return p;
}

// Counts live instances, to see that the lists destroy what they own.
struct TCounted {
  // Shared by every instance; it must be back at zero once each list that owns instances is gone.
  static int Live;
  TCounted() { ++Live; }
  ~TCounted() { --Live; }
};
int TCounted::Live = 0;
}  // namespace

// The percentage is 100 × Done / Tasks, with halves rounded to the even neighbour: 1/8 gives 12.5,
// so 12; 3/8 gives 37.5, so 38. No tasks gives 0 rather than a division by zero.
TEST(TProject, DonePercentRoundsTiesToEven) {
  const struct {
    int Done, Tasks, Want;
  } cases[] = {
      {0, 0, 0},  {0, 5, 0},   {1, 8, 12},  {3, 8, 38},  {5, 8, 62}, {7, 8, 88},
      {1, 3, 33},  {2, 3, 67},   {1, 2, 50},  {8, 8, 100}, {1, 16, 6}, {3, 16, 19},
      {1, 7, 14},  {11, 11, 100}, {10, 11, 91},
  };
  for (const auto& c : cases) {
    auto p = MakeProject("p", c.Tasks, c.Done);
    EXPECT_EQ(p->DoneCount(), c.Done);
    EXPECT_EQ(p->DonePercent(), c.Want) << c.Done << "/" << c.Tasks;
  }
}

TEST(TProject, LoadDefaultTasksReplacesTasks) {
  auto p = MakeProject("p", 3, 3);
  // The three done tasks are replaced, not kept, so all eleven defaults start undone with empty
  // notes and dates.
  p->LoadDefaultTasks();
  ASSERT_EQ(p->Tasks.Count(), 11);
  EXPECT_EQ(p->DoneCount(), 0);
  EXPECT_EQ(p->Tasks.Items(0)->Description, "Purchase Domain Name");
  EXPECT_EQ(p->Tasks.Labels(4), "Header & Box Graphics");
  EXPECT_EQ(p->Tasks.Items(10)->Description, "Sell one");
  const TTask& t = *p->Tasks.Items(5);
  EXPECT_TRUE(t.Notes.empty() && t.StartDate.empty() && t.EndDate.empty());
}

TEST(TProjects, FindProjectByNameIsExactAndFindsTheFirst) {
  TProjects store;
  store.Add("Alpha", MakeProject("Alpha"));
  store.Add("Beta", MakeProject("Beta", 1));
  store.Add("Beta", MakeProject("Beta", 2));
  int index = 77;
  // Name matching is case-sensitive. A miss returns null and leaves the index as it was.
  EXPECT_EQ(store.FindProjectByName("alpha", index), nullptr);
  EXPECT_EQ(index, 77);  // untouched when nothing matches
  // Duplicate names are allowed; the first "Beta", the one with one task, is found at index 1.
  TProject* p = store.FindProjectByName("Beta", index);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(p->Tasks.Count(), 1);
}

TEST(TProjects, IndexOfCategoryIgnoresCase) {
  TProjects store;
  store.Categories = {"Ebooks", "Software", "software"};
  // Case is ignored and the first match wins, so "SOFTWARE" finds index 1, not 2.
  EXPECT_EQ(store.IndexOfCategory("SOFTWARE"), 1);
  EXPECT_EQ(store.IndexOfCategory("ebooks"), 0);
  EXPECT_EQ(store.IndexOfCategory("Ebook"), -1);
}

TEST(THours, IndexOfIgnoresCaseAndFindsTheFirst) {
  THours hours;
  for (const char* action : {"first", "second"}) {
    auto h = std::make_unique<TToDoHour>();
    h->Day = "12/24/2026";
    h->Hour = "10:00 AM";
    h->Action = action;
    // The key is built while h still points to the hour; after the move h is null.
    const std::string key = h->Day + "-" + h->Hour;  // before the move
    hours.Add(key, std::move(h));
  }
  EXPECT_EQ(hours.IndexOf("12/24/2026-10:00 am"), 0);
  EXPECT_EQ(hours.IndexOf("12/24/2026-11:00 AM"), -1);
}

TEST(TOwnedList, OwnsEntriesAndChecksIndexes) {
  {
    TOwnedList<TCounted> list;
    EXPECT_EQ(list.Add("a", std::make_unique<TCounted>()), 0);
    EXPECT_EQ(list.Add("b", std::make_unique<TCounted>()), 1);
    list.Add("c", std::make_unique<TCounted>());
    EXPECT_EQ(TCounted::Live, 3);
    // Deleting destroys the entry at once, and later entries move down one place ("c" goes from 2
    // to 1).
    list.Delete(1);
    EXPECT_EQ(TCounted::Live, 2);
    EXPECT_EQ(list.Labels(1), "c");
    list.SetLabel(1, "renamed");
    EXPECT_EQ(list.Labels(1), "renamed");
    EXPECT_THROW(list.Items(2), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
    // A rejected null entry is not added, so Count stays at 2.
    EXPECT_THROW(list.Add("null", nullptr), std::invalid_argument);
    EXPECT_EQ(list.Count(), 2);
  }
  // Leaving the scope destroyed the two remaining entries.
  EXPECT_EQ(TCounted::Live, 0);
}
