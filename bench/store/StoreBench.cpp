// Loading and saving a large store (10,000 projects of 20 tasks, 50,000 planner
// actions) against a plain read split into lines and a plain write of the same bytes.
// Counters: MB/s through the bytes of the three files, and the peak of memory held
// through operator new during one load or save, as a multiple of the files' size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "store/UProjects.h"
#include "store/UUtils.h"

// ---- counting operator new: live and peak bytes requested ----
namespace {
// Plain counters: the benchmarks run on one thread, and an atomic per allocation
// would weigh on the allocation-heavy loads more than on the references.
long long gLive = 0, gPeak = 0;

void* Counted(size_t n) {
  void* p = std::malloc(n + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  gLive += static_cast<long long>(n);
  if (gLive > gPeak) gPeak = gLive;
  return static_cast<char*>(p) + 16;
}
void Uncounted(void* p) {
  if (!p) return;
  char* base = static_cast<char*>(p) - 16;
  gLive -= static_cast<long long>(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
}  // namespace

void* operator new(size_t n) { return Counted(n); }
void* operator new[](size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace {
const char* const kFiles[] = {CategoriesFileName, ProjectsFileName, HoursFileName};

struct TFixture {
  std::string Folder;
  std::vector<std::string> Bytes;  // each file's bytes, in kFiles order
  size_t Total = 0;
  TProjects Projects;
  THours Hours;

  TFixture() {
    Folder = (std::filesystem::temp_directory_path() / ("zint-store-bench-" + std::to_string(getpid())))
                 .string() + "/";
    std::filesystem::create_directories(Folder);
    for (int c = 0; c < 20; ++c) Projects.Categories.push_back("Category " + std::to_string(c));
    static const char* const kTasks[] = {"Purchase Domain Name", "Write Web Sales Copy",
                                         "Send Mailing To Lists", "Sell one"};
    for (int i = 0; i < 10000; ++i) {
      auto p = std::make_unique<TProject>();
      p->Name = "Project " + std::to_string(i);
      p->Category = "Category " + std::to_string(i % 20);
      p->StartDate = " 4/ 1/2008";
      p->EndDate = (i % 3) ? "12/31/2008" : " / /";
      for (int t = 0; t < 20; ++t) {
        std::string d = std::string(kTasks[t % 4]) + " " + std::to_string(t);
        std::string notes = (t % 2) ? "Call the host about the renewal" : "";
        if (t == 7) notes = "First line of the notes\r\nsecond line";  // escaped
        p->Tasks.Add(d, std::make_unique<TTask>(t % 3 == 0, d, notes, " 4/ 1/2008", " 5/15/2008"));
      }
      const std::string name = p->Name;
      Projects.Add(name, std::move(p));
    }
    for (int i = 0; i < 50000; ++i) {
      auto h = std::make_unique<TToDoHour>();
      h->Day = std::to_string(1 + i / 24 % 12) + "/" + std::to_string(1 + i / 288 % 28) + "/2027";
      h->Hour = std::to_string(i % 24) + ":00";
      h->Action = "Follow up order " + std::to_string(i);
      const std::string key = h->Day + "-" + h->Hour;
      Hours.Add(key, std::move(h));
    }
    Projects.SaveCategories(Folder);
    Projects.SaveProjects(Folder);
    Hours.SaveHours(Folder);
    for (const char* f : kFiles) {
      std::string b;
      ReadStoreFile(Folder + f, b);
      Total += b.size();
      Bytes.push_back(std::move(b));
    }
  }
  ~TFixture() { std::filesystem::remove_all(Folder); }
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

void Report(benchmark::State& state, long long peak) {
  const TFixture& f = Fixture();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.Total));
  state.counters["file_MB"] = static_cast<double>(f.Total) / 1e6;
  state.counters["peak_x_files"] = static_cast<double>(peak) / static_cast<double>(f.Total);
}

// Memory held above what was live before the step.
struct TPeakProbe {
  long long Base = gLive;
  TPeakProbe() { gPeak = Base; }
  long long Peak() const { return gPeak - Base; }
};

void BM_LoadStore(benchmark::State& state) {
  TFixture& f = Fixture();
  long long peak = 0;
  for (auto _ : state) {
    TPeakProbe probe;
    {
      THours h;
      TProjects p;
      h.LoadHours(f.Folder);
      p.LoadCategories(f.Folder);
      p.LoadProjects(f.Folder);
      benchmark::DoNotOptimize(p.Count() + h.Count());
      peak = std::max(peak, probe.Peak());
      state.PauseTiming();  // freeing the store is not part of loading it
    }
    state.ResumeTiming();
  }
  Report(state, peak);
}

// The projects file alone, from memory: the parsing share of a load.
void BM_ParseProjectsText(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    {
      TProjects p;
      p.LoadProjectsFromText(f.Bytes[1]);
      benchmark::DoNotOptimize(p.Count());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.Bytes[1].size()));
}

// The reference for loading: the same files read whole and split into lines.
void BM_RawReadSplitLines(benchmark::State& state) {
  TFixture& f = Fixture();
  long long peak = 0;
  for (auto _ : state) {
    TPeakProbe probe;
    size_t lines = 0;
    for (const char* name : kFiles) {
      std::string text;
      ReadStoreFile(f.Folder + name, text);
      ForEachLine(text, [&](std::string_view l) { lines += l.size() > 0; });
    }
    benchmark::DoNotOptimize(lines);
    peak = std::max(peak, probe.Peak());
  }
  Report(state, peak);
}

// A second reference: each line copied into a list of strings, as a text list does.
void BM_RawReadSplitToStrings(benchmark::State& state) {
  TFixture& f = Fixture();
  long long peak = 0;
  for (auto _ : state) {
    TPeakProbe probe;
    {
      std::vector<std::string> lines;
      for (const char* name : kFiles) {
        std::string text;
        ReadStoreFile(f.Folder + name, text);
        ForEachLine(text, [&](std::string_view l) { lines.emplace_back(l); });
      }
      benchmark::DoNotOptimize(lines.data());
      peak = std::max(peak, probe.Peak());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  Report(state, peak);
}

// The floor under any load: building the same objects from memory, with no parsing.
void BM_CopyStoreFromMemory(benchmark::State& state) {
  TFixture& f = Fixture();
  long long peak = 0;
  for (auto _ : state) {
    TPeakProbe probe;
    {
      THours h;
      TProjects p;
      p.Categories = f.Projects.Categories;
      for (int i = 0; i < f.Projects.Count(); ++i) {
        const TProject& src = *f.Projects.Items(i);
        auto q = std::make_unique<TProject>();
        q->Name = src.Name;
        q->Category = src.Category;
        q->StartDate = src.StartDate;
        q->EndDate = src.EndDate;
        for (int t = 0; t < src.Tasks.Count(); ++t) {
          const TTask& k = *src.Tasks.Items(t);
          q->Tasks.Add(src.Tasks.Labels(t), std::make_unique<TTask>(k));
        }
        p.Add(f.Projects.Labels(i), std::move(q));
      }
      for (int i = 0; i < f.Hours.Count(); ++i)
        h.Add(f.Hours.Labels(i), std::make_unique<TToDoHour>(*f.Hours.Items(i)));
      benchmark::DoNotOptimize(p.Count() + h.Count());
      peak = std::max(peak, probe.Peak());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  Report(state, peak);
}

void BM_SaveStore(benchmark::State& state) {
  TFixture& f = Fixture();
  long long peak = 0;
  for (auto _ : state) {
    TPeakProbe probe;
    f.Projects.SaveCategories(f.Folder);
    f.Projects.SaveProjects(f.Folder);
    f.Hours.SaveHours(f.Folder);
    peak = std::max(peak, probe.Peak());
  }
  Report(state, peak);
}

// The references for saving: the same bytes written plainly over the same files,
// without and with the flush to disk that a safe save makes.
void PlainWrite(benchmark::State& state, bool Flush) {
  TFixture& f = Fixture();
  for (auto _ : state) {
    for (size_t i = 0; i < 3; ++i) {
      const int fd = open((f.Folder + kFiles[i]).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || write(fd, f.Bytes[i].data(), f.Bytes[i].size()) != static_cast<ssize_t>(f.Bytes[i].size()))
        state.SkipWithError("write failed");
      if (Flush) fsync(fd);
      close(fd);
    }
  }
  Report(state, 0);
}
void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
void BM_PlainWriteFlushed(benchmark::State& state) { PlainWrite(state, true); }
}  // namespace

BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseProjectsText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadSplitToStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyStoreFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteFlushed)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
