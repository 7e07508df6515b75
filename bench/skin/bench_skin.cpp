// Unpacking and parsing skins against zlib's inflate of the same stream alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "skin/lwSkinBmp.h"
#include "skin/lwSkinData.h"
#include "skin/lwSkinStream.h"
#include "skin/lwSkinZlib.h"

namespace {

// Reads the packed skin file named by the ZINT_BUILTIN_SKIN_FILE macro and returns its compressed
// stream, the same kind of input Load later hands back through SetCompressedData.
std::vector<uint8_t> BuiltinStream() {
  TlwCompressedStoredSkin Stored;
  Stored.ReadPackedSkinFile(ZINT_BUILTIN_SKIN_FILE);
  return Stored.CompressedData();
}

// 200 control entries of assorted kinds and about 2 MB of pictures with smooth art-like pixels.
std::vector<uint8_t> SyntheticStream() {
  const char* Kinds[] = {"button", "panel", "edit", "scrollbar", "listbox", "tab", "gauge",
                         "checkradio", "combobox", "memo"};
  // The definition text declares 11 pictures and 200 controls, each list line as
  // "index=name:kind"; i % 10 picks the kind, so control 7 gives "7=c7:checkradio".
  std::string Text = "[VERSION]\r\nskinname=synthetic\r\n[PICTURES]\r\nactivepicturescount=11\r\n"
                     "[FORMINFO]\r\nclientrect=8,25,252,132\r\n[SKINOBJECTS]\r\ncount=0\r\n"
                     "[SKINCONTROLS]\r\ncount=200\r\n";
  for (int i = 0; i < 200; ++i)
    Text += std::to_string(i) + "=c" + std::to_string(i) + ":" + Kinds[i % 10] + "\r\n";
  // One section per control; pictureindex cycles with i % 11 over the 11 pictures written below,
  // so c13 uses picture 2.
  for (int i = 0; i < 200; ++i)
    Text += "[c" + std::to_string(i) + "]\r\npictureindex=" + std::to_string(i % 11) +
            "\r\nskinrect=0,0,64,24\r\nlefttoppoint=4,4\r\nrighttoppoint=60,4\r\n"
            "leftbottompoint=4,20\r\nrightbottompoint=60,20\r\nclientrect=4,4,60,20\r\n"
            "fontname=Arial\r\nfontheight=14\r\nfontcolor=$1F2328\r\nactiveskinrect=0,24,64,48\r\n"
            "downskinrect=0,48,64,72\r\nitemrect=0,0,40,20\r\ntrackarea=16,0,84,16\r\n"
            "morphing=1\r\nmorphkind=mkgradient\r\n";
  // Archive as built here: an int32 3, three bytes of 1, the int32 picture count, the pictures as
  // BMPs, then the text; LongListStream writes the same header with a count of 0.
  std::vector<uint8_t> Archive;
  lwPutInt32(Archive, 3);
  Archive.insert(Archive.end(), {1, 1, 1});
  lwPutInt32(Archive, 11);
  for (int p = 0; p < 11; ++p) {
    TlwPixelBuffer P;
    P.Width = P.Height = 256;
    P.BitCount = 24;
    // Each picture gets its own noise seed. The two low bytes take a diagonal shade plus 0 to 3 of
    // noise (X=10, Y=20, p=1 gives 25 to 28) and the third falls from 200 to 137 across the row,
    // so the pictures are smooth yet not trivially compressible.
    uint32_t Noise = 12345u + uint32_t(p);
    for (int Y = 0; Y < 256; ++Y)
      for (int X = 0; X < 256; ++X) {
        Noise = Noise * 1103515245u + 12345u;
        const uint32_t Shade = uint32_t((X + Y + p * 20) / 2) + ((Noise >> 16) & 3);
        P.Pixels.push_back((Shade & 0xFF) | ((Shade & 0xFF) << 8) | (uint32_t(200 - X / 4) << 16));
      }
    lwWriteBmp(P, Archive);
  }
  Archive.insert(Archive.end(), Text.begin(), Text.end());
  return lwDeflate(Archive.data(), Archive.size());
}

// Lists of 40,000 entries (30,000 controls, 10,000 objects), each with a section of eight keys
// shaped like the built-in skin's, and no pictures: loading must stay near the cost of
// unpacking, however long the lists are.
std::vector<uint8_t> LongListStream() {
  const char* Controls[] = {"button", "panel", "edit", "scrollbar", "label", "gauge"};
  const char* Objects[] = {"caption", "stdbutton", "menuitem", "button"};
  std::string Text = "[VERSION]\r\nskinname=long lists\r\n[PICTURES]\r\nactivepicturescount=0\r\n"
                     "[FORMINFO]\r\nclientrect=8,25,252,132\r\n";
  std::string Sections;
  // The list lines go into Text at once, while each entry's own section is gathered in Sections
  // and appended after both lists, so the text holds both lists first and then all 40,000
  // sections.
  auto List = [&](const char* Section, const char* const* Kinds, int KindCount, int Count,
                  char Prefix) {
    Text += std::string("[") + Section + "]\r\ncount=" + std::to_string(Count) + "\r\n";
    for (int i = 0; i < Count; ++i) {
      const std::string Name = Prefix + std::to_string(i);
      Text += std::to_string(i) + "=" + Name + ":" + Kinds[i % KindCount] + "\r\n";
      Sections += "[" + Name + "]\r\npictureindex=-1\r\nskinrect=0,0,64,24\r\n"
                  "lefttoppoint=4,4\r\nrightbottompoint=60,20\r\nclientrect=4,4,60,20\r\n"
                  "fontcolor=2630431\r\nactiveskinrect=0,24,64,48\r\nmorphkind=mkdefault\r\n";
    }
  };
  // The prefixes 'o' and 'c' keep the two lists' section names apart: o5 and c5 are different
  // sections.
  List("SKINOBJECTS", Objects, 4, 10000, 'o');
  List("SKINCONTROLS", Controls, 6, 30000, 'c');
  Text += Sections;
  std::vector<uint8_t> Archive;
  lwPutInt32(Archive, 3);
  Archive.insert(Archive.end(), {1, 1, 1});
  lwPutInt32(Archive, 0);
  Archive.insert(Archive.end(), Text.begin(), Text.end());
  return lwDeflate(Archive.data(), Archive.size());
}

// Every pass unpacks the same stream, so the size kept from the last one is the size of all of
// them.
void Inflate(benchmark::State& State, const std::vector<uint8_t>& Stream) {
  size_t Out = 0;
  for (auto _ : State) Out = lwInflate(Stream.data(), Stream.size()).size();
  State.counters["unpacked_bytes"] = double(Out);
}

// The stored skin is set up once outside timing; each pass fills a fresh TlwSkinData so nothing
// parsed earlier carries over.
void Load(benchmark::State& State, const std::vector<uint8_t>& Stream) {
  TlwCompressedStoredSkin Stored;
  Stored.SetCompressedData(Stream);
  size_t Entries = 0;
  for (auto _ : State) {
    TlwSkinData SD;
    SD.ApplyStoredSkin(Stored);
    Entries = SD.ControlEntries.size() + SD.ObjectEntries.size();
  }
  State.counters["entries"] = double(Entries);
}

// Parsing and bitmap loading alone, from the already unpacked archive.
void Parse(benchmark::State& State, const std::vector<uint8_t>& Stream) {
  // Unpacking happens once before timing, so Load minus this result is roughly the cost of the
  // inflate.
  const std::vector<uint8_t> Archive = lwInflate(Stream.data(), Stream.size());
  for (auto _ : State) {
    TlwSkinData SD;
    SD.ApplyArchive(Archive.data(), Archive.size());
    benchmark::DoNotOptimize(SD.ControlEntries.size());
  }
}

// Each stream is built once on first use; the call is evaluated before the timed loop, so building
// it is never measured.
const std::vector<uint8_t>& Builtin() {
  static const std::vector<uint8_t> S = BuiltinStream();
  return S;
}
const std::vector<uint8_t>& LongList() {
  static const std::vector<uint8_t> S = LongListStream();
  return S;
}
const std::vector<uint8_t>& Synthetic() {
  static const std::vector<uint8_t> S = SyntheticStream();
  return S;
}

void BM_BuiltinInflateOnly(benchmark::State& S) { Inflate(S, Builtin()); }
void BM_BuiltinLoad(benchmark::State& S) { Load(S, Builtin()); }
void BM_BuiltinParseOnly(benchmark::State& S) { Parse(S, Builtin()); }
void BM_SyntheticInflateOnly(benchmark::State& S) { Inflate(S, Synthetic()); }
void BM_SyntheticParseOnly(benchmark::State& S) { Parse(S, Synthetic()); }
void BM_SyntheticLoad(benchmark::State& S) { Load(S, Synthetic()); }
void BM_LongListInflateOnly(benchmark::State& S) { Inflate(S, LongList()); }
void BM_LongListLoad(benchmark::State& S) { Load(S, LongList()); }
void BM_LongListParseOnly(benchmark::State& S) { Parse(S, LongList()); }
// The definition text alone, split into sections and keys.
void BM_LongListTextOnly(benchmark::State& S) {
  const std::vector<uint8_t> Archive = lwInflate(LongList().data(), LongList().size());
  // The 11 bytes skipped are LongListStream's header: the int32 3, the three 1 bytes and the int32
  // picture count 0 (4 + 3 + 4), which holds only because that stream has no pictures.
  const char* Text = reinterpret_cast<const char*>(Archive.data()) + 11;  // past the header
  for (auto _ : S) {
    TlwSkinIni Ini(Text, Archive.size() - 11);
    benchmark::DoNotOptimize(Ini.SectionExists("FORMINFO"));
  }
}

BENCHMARK(BM_BuiltinInflateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltinParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuiltinLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyntheticInflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntheticParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntheticLoad)->Unit(benchmark::kMillisecond);
// Compare with BM_LongListInflateOnly: loading should take at most about twice as long.
BENCHMARK(BM_LongListInflateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongListParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongListTextOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
