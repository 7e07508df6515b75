// A fresh temporary folder for tests that touch files, removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TTempFolder {
 public:
  TTempFolder() {
    static std::atomic<int> counter{0};
    namespace fs = std::filesystem;
    for (;;) {
      FPath = fs::temp_directory_path() /
              ("zint-store-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
      if (fs::create_directory(FPath)) break;
    }
  }
  ~TTempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  // With its trailing separator, as the stores take it.
  std::string Folder() const { return (FPath / "").string(); }
  std::string File(const std::string& Name) const { return (FPath / Name).string(); }

  void Write(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(FPath / Name, std::ios::binary) << Bytes;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream in(FPath / Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(FPath / Name); }
  void MakeFolder(const std::string& Name) const { std::filesystem::create_directory(FPath / Name); }
  // Extends (or cuts) the file to Size bytes; the new part reads as zeros and takes no
  // disk space where the file system allows.
  void Resize(const std::string& Name, unsigned long long Size) const {
    std::filesystem::resize_file(FPath / Name, Size);
  }
  // Names in the folder, to see that no temporary file is left behind.
  int EntryCount() const {
    int n = 0;
    for (auto it = std::filesystem::directory_iterator(FPath); it != std::filesystem::directory_iterator(); ++it) ++n;
    return n;
  }

 private:
  std::filesystem::path FPath;
};

