// The updater's portable half: the manifest that the update folder publishes, version
// comparison and the SHA-256 that checks a downloaded setup program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The manifest's file name in the update folder. A release copies it and the setup
// program it names into that folder.
inline constexpr const char* UpdateManifestName = "update.txt";
// A manifest is a few short lines; anything larger is not one.
inline constexpr std::size_t MaxManifestBytes = 16 * 1024;
// The largest setup program the updater downloads.
inline constexpr std::uint64_t MaxSetupBytes = 512ull * 1024 * 1024;

// Version=<decimal>, Setup=<file name>, Size=<bytes>, SHA256=<64 hex digits>; blank
// lines and lines starting with '#' or ';' are ignored, other keys are allowed for
// later use. Keys are matched ignoring case.
struct TUpdateManifest {
  std::string Version;
  std::string Setup;
  std::uint64_t Size = 0;
  std::array<std::uint8_t, 32> Sha256{};
};

// Parses a manifest. On failure returns false and says why in Error; Out is then
// unspecified.
bool ParseUpdateManifest(std::string_view Text, TUpdateManifest& Out, std::string& Error);
// The manifest text for a setup program (what the release step writes).
std::string FormatUpdateManifest(const TUpdateManifest& M);

// A version is a decimal number as the program writes it ("1", "1.5", "2.25"): digits,
// at most one point, digits after it. Versions compare as numbers, so "1" equals "1.0"
// and "1.10" is lower than "1.9".
bool IsVersionText(std::string_view V);
// <0, 0, >0 as A is lower, equal or higher than B. Both must be version texts.
int CompareVersions(std::string_view A, std::string_view B);

// A setup file name the updater may save into its own folder: a plain name ending in
// ".exe", no folders, no drive, no characters Windows refuses in names.
bool IsPlainSetupName(std::string_view Name);

// Joins the update folder address and a file name with exactly one '/'.
std::string UpdateFileAddress(std::string_view Folder, std::string_view Name);

class TSha256 {
 public:
  TSha256();
  void Update(const void* Data, std::size_t Size);
  std::array<std::uint8_t, 32> Final();

 private:
  void Block(const std::uint8_t* P);
  std::uint32_t FState[8];
  std::uint8_t FBuffer[64];
  std::size_t FUsed = 0;
  std::uint64_t FBytes = 0;
};

std::string ToHex(const std::array<std::uint8_t, 32>& Digest);
// Reads exactly 64 hex digits; false otherwise.
bool FromHex(std::string_view Text, std::array<std::uint8_t, 32>& Out);
