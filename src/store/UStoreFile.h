// Reading and safely replacing the data files. The platform parts live in
// UStoreFile_win.cpp and UStoreFile_posix.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

// A data file that exists but cannot be read, or that cannot be written. what() names
// the file, for example: Cannot create file "C:\Zint\projects.dat". Access is denied.
class EStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger files are refused (EStoreError) rather than half-read by a 32-bit process.
inline constexpr unsigned long long MaxStoreFileSize = 1ull << 30;

// Reads the whole file at Path into Data. Returns false, leaving Data alone, when no
// file of that exact name exists; throws EStoreError when it exists but cannot be read
// (a folder of that name, a sharing violation, a read error, too large).
bool ReadStoreFile(const std::string& Path, std::string& Data);

// Replaces the file at Path with Data: writes a temporary file in the same folder,
// flushes it and moves it over the old one, so a failure at any step leaves the old
// file whole; the temporary file is removed on failure. Throws EStoreError naming Path.
void WriteStoreFile(const std::string& Path, std::string_view Data);

// Test support: when set, called before each block of a temporary file is written with
// the target path and the bytes written so far; returning true makes that write fail
// as a full disk would. Pass an empty function to remove it.
using TStoreWriteFault = std::function<bool(const std::string& Path, size_t Written)>;
void SetStoreWriteFault(TStoreWriteFault Fault);

// Used by the platform parts.
bool StoreWriteFaultHits(const std::string& Path, size_t Written);
std::string StoreFileError(const char* Verb, const std::string& Path, const std::string& Reason);
inline constexpr size_t StoreWriteBlock = 64 * 1024;
