// Every input kept in the fuzz corpora loads or fails with a skin error that leaves the skin
// empty; nothing else is acceptable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SkinTestUtil.h"

namespace {

std::filesystem::path CorpusDir(const char* Name) {
  const char* Source = std::getenv("ZINT_SOURCE_DIR");
  return std::filesystem::path(Source ? Source : ZINT_SOURCE_DIR_DEFAULT) / "fuzz" / "skin" /
         "corpus" / Name;
}

// Loads Data as an uncompressed archive and as a zlib stream.
void LoadBothWays(const std::vector<uint8_t>& Data, const std::string& What) {
  for (bool Compressed : {false, true}) {
    TlwSkinData SD;
    try {
      if (Compressed) {
        TlwCompressedStoredSkin Stored;
        Stored.SetCompressedData(Data);
        SD.ApplyStoredSkin(Stored);
      } else {
        SD.ApplyArchive(Data.data(), Data.size());
      }
    } catch (const ElwSkinError&) {
      EXPECT_TRUE(SD.IsEmpty()) << What;
      EXPECT_TRUE(SD.ControlEntries.empty() && SD.ActivePictures.empty()) << What;
    }
  }
}

TEST(SkinCorpus, EveryKeptInputLoadsOrFailsCleanly) {
  int Files = 0;
  for (const auto& Entry : std::filesystem::directory_iterator(CorpusDir("archive"))) {
    std::vector<uint8_t> Data = lwReadFile(Entry.path().string());
    if (Data.empty()) continue;
    Data.erase(Data.begin());  // the fuzz target's mode byte
    LoadBothWays(Data, Entry.path().filename().string());
    ++Files;
  }
  for (const auto& Entry : std::filesystem::directory_iterator(CorpusDir("definition"))) {
    const std::vector<uint8_t> Text = lwReadFile(Entry.path().string());
    std::vector<uint8_t> Archive;
    lwPutInt32(Archive, 3);
    Archive.insert(Archive.end(), {1, 1, 1, 0, 0, 0, 0});
    Archive.insert(Archive.end(), Text.begin(), Text.end());
    LoadBothWays(Archive, Entry.path().filename().string());
    ++Files;
  }
  EXPECT_GT(Files, 3);
}

}  // namespace
