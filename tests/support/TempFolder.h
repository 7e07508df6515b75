// A fresh folder under the system's temporary folder for a test's files, removed with
// the object: names chosen by the test cannot meet another program's files there
// (test programs run side by side, and other builds' tests use the same folder).
#pragma once

#include <atomic>
#include <filesystem>
#include <random>
#include <string>

class TTempFolder {
 public:
  explicit TTempFolder(const std::string& Prefix = "zint-test") {
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    for (;;) {
      FPath = fs::temp_directory_path() /
              (Prefix + "-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
      if (fs::create_directory(FPath)) break;
    }
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // The path of Name inside the folder.
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

 private:
  std::filesystem::path FPath;
};
