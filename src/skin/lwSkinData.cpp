/*
 * Packs skin definition files into a binary archive, loads that archive into TlwSkinData, and
 * writes a loaded definition back out as text. The archive holds a version number, then three
 * optional pictures each behind a flag byte, then a count of active pictures and their bitmaps,
 * then the definition text; lwBuildSkinArchive writes this layout and ParseArchive reads it.
 * TlwCompressedStoredSkin keeps the archive deflated, framed by version and length, and
 * ApplyStoredSkin inflates a copy through Load. Load brackets ResetSkin and ParseArchive with
 * before and after messages. ParseDefinition fills the form info, picture names and entry lists
 * that DefinitionText writes again.
 */
#include "skin/lwSkinData.h"

#include <algorithm>

#include "skin/lwSkinBmp.h"
#include "skin/lwSkinStream.h"
#include "skin/lwSkinZlib.h"

namespace {

// Written by every packer. Readers accept this version and any lower one, and ParseArchive gives
// version 2 two extra picture slots.
constexpr int32_t ArchiveVersion = 3;

// One sink shared by every TlwSkinData that has no FSink of its own; as a function-local static,
// it is created on first use.
TlwSkinMessageSink& DefaultSink() {
  static TlwSkinMessageSink Sink;
  return Sink;
}

// Most active pictures one skin may hold. Real skins hold a handful; each becomes a device
// bitmap, and a process has 10,000 GDI objects in all.
constexpr int32_t MaxActivePictures = 1024;

// Reads a count key as an integer, with 0 both as the text when the key is missing and as the
// fallback passed to lwStrToIntDef.
int ListCount(const TlwSkinIni& Ini, const std::string& Section, const std::string& CountKey) {
  return lwStrToIntDef(Ini.ReadString(Section, CountKey, "0"), 0);
}

// The most the entries of one definition may take, as charged by their readers (about 32 bytes a
// value plus the text copied). The built-in skin's entries take under 100 KB; a skin with
// tens of thousands of entries fits, and a small file whose thousands of entries all read one
// huge section no longer fills the memory.
constexpr size_t MaxEntryCharge = size_t(64) << 20;

// Keeps the last slash or backslash so a file name can be appended directly: skins/a.ini gives
// skins/, and a bare a.ini gives an empty folder.
std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

// Parses the file as a BMP and encodes the decoded picture again with lwWriteBmp, so the archive
// holds a re-encoded bitmap rather than the raw file bytes.
void AppendBmpFile(const std::string& Path, std::vector<uint8_t>& Out) {
  const std::vector<uint8_t> File = lwReadFile(Path);
  TlwByteReader R(File);
  lwWriteBmp(lwReadBmp(R), Out);
}

}  // namespace

// TlwCompressedStoredSkin ---------------------------------------------------------------------

void TlwCompressedStoredSkin::ReadPackedSkinFile(const std::string& Path) {
  // Cleared before reading, so a failing read leaves the component empty rather than holding the
  // previous skin.
  FCompressedData.clear();
  const std::vector<uint8_t> File = lwReadFile(Path);
  ReadPackedSkinData(File.data(), File.size());
}

void TlwCompressedStoredSkin::ReadPackedSkinData(const uint8_t* Data, size_t Size) {
  FCompressedData.clear();
  TlwByteReader R(Data, Size);
  // A newer version is not an error: the stored data stays empty, and ApplyPackedSkinFile then
  // does nothing.
  if (R.ReadInt32() > ArchiveVersion) return;
  const int32_t Length = R.ReadInt32();
  // A negative length would wrap when cast to size_t, so it is rejected first; Need then checks
  // that Length bytes remain. Bytes after them are ignored.
  if (Length < 0) throw ElwReadError("Stream read error");
  R.Need(size_t(Length));
  FCompressedData.assign(R.Current(), R.Current() + Length);
}

void TlwCompressedStoredSkin::SavePackedSkinFile(const std::string& Path) const {
  // The same framing ReadPackedSkinData expects: version, length, then the deflated bytes.
  std::vector<uint8_t> Out;
  lwPutInt32(Out, ArchiveVersion);
  lwPutInt32(Out, int32_t(FCompressedData.size()));
  Out.insert(Out.end(), FCompressedData.begin(), FCompressedData.end());
  lwWriteFile(Path, Out);
}

// Returns false with Archive untouched when any of the five sections is missing; read and bitmap
// errors come out as exceptions.
bool lwBuildSkinArchive(const std::string& DefinitionPath, std::vector<uint8_t>& Archive) {
  const std::vector<uint8_t> File = lwReadFile(DefinitionPath);
  const char* Text = reinterpret_cast<const char*>(File.data());
  const TlwSkinIni Ini(Text, File.size());
  for (const char* S : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"})
    if (!Ini.SectionExists(S)) return false;

  const std::string Folder = FolderOf(DefinitionPath);
  Archive.clear();
  lwPutInt32(Archive, ArchiveVersion);
  for (const char* Key : {"picture", "inactivepicture", "mask"}) {
    const std::string Name = Ini.ReadString("PICTURES", Key, "");
    std::vector<uint8_t> Bmp;
    if (!Name.empty()) AppendBmpFile(Folder + Name, Bmp);
    // Flag byte 0 means a bitmap follows and 1 means the slot is empty, which is what ReadSlot in
    // ParseArchive tests.
    Archive.push_back(Bmp.empty() ? 1 : 0);
    Archive.insert(Archive.end(), Bmp.begin(), Bmp.end());
  }
  // Clamped at zero, so a negative count writes 0 and no pictures; picture i is named by key i in
  // PICTURES.
  const int Count = std::max(0, lwStrToIntDef(Ini.ReadString("PICTURES", "activepicturescount", "0"), 0));
  lwPutInt32(Archive, Count);
  for (int i = 0; i < Count; ++i)
    AppendBmpFile(Folder + Ini.ReadString("PICTURES", std::to_string(i), ""), Archive);
  // The definition text goes in last, line by line with CRLF endings, so the loader's TlwSkinIni
  // gets every byte after the pictures.
  for (const std::string& Line : lwSplitLines(Text, File.size())) {
    Archive.insert(Archive.end(), Line.begin(), Line.end());
    Archive.push_back('\r');
    Archive.push_back('\n');
  }
  return true;
}

bool TlwCompressedStoredSkin::PackDefinitionFile(const std::string& Path) {
  std::vector<uint8_t> Archive;
  // On a throw the stored data is dropped before rethrowing; a false result leaves it as it was.
  try {
    if (!lwBuildSkinArchive(Path, Archive)) return false;
  } catch (...) {
    FCompressedData.clear();
    throw;
  }
  // Only a complete archive is deflated and stored.
  FCompressedData = lwDeflate(Archive.data(), Archive.size());
  return true;
}

// TlwSkinData ---------------------------------------------------------------------------------

void lwBroadcastInOrder(void* OwnerForm, const std::vector<void*>& Forms,
                        const std::function<void(void*)>& Send) {
  // The owner goes first, then every other form; the owner is skipped in the list so it receives
  // one message. A null owner gets no message.
  if (OwnerForm) Send(OwnerForm);
  for (void* Form : Forms)
    if (Form != OwnerForm) Send(Form);
}

TlwSkinData::TlwSkinData(TComponent* AOwner) : TComponent(AOwner) {}

TlwSkinData::~TlwSkinData() {
  // Marked empty before the entries go, so FindObjectEntry and FindControlEntry return -1 during
  // teardown.
  FIsEmpty = true;
  DropEntries();
}

// Replaces the shared sink for every instance without its own FSink, including ones already
// created.
void TlwSkinData::SetDefaultMessageSink(TlwSkinMessageSink Sink) { DefaultSink() = std::move(Sink); }

void TlwSkinData::BroadcastSkinMessage(unsigned Msg) {
  // The instance's own sink wins when set; with neither set, the message is dropped.
  const TlwSkinMessageSink& Sink = FSink ? FSink : DefaultSink();
  if (Sink) Sink(*this, Msg);
}

void TlwSkinData::SetCompressedStoredSkin(TlwCompressedStoredSkin* Value) {
  // Stops watching the old component before taking the new one; FreeNotification lets Notification
  // clear the pointer if the new one is freed. Assigning a component applies its skin at once, and
  // assigning the same one again reloads it. Null only detaches and leaves the current skin
  // loaded.
  if (FCompressedStoredSkin) RemoveFreeNotification(FCompressedStoredSkin);
  FCompressedStoredSkin = Value;
  if (!Value) return;
  FreeNotification(Value);
  ApplyStoredSkin(*Value);
}

void TlwSkinData::SetResourceStrData(TlwResourceStrData* Value) {
  if (FResourceStrData) RemoveFreeNotification(FResourceStrData);
  FResourceStrData = Value;
  if (Value) FreeNotification(Value);
  // Broadcast on every assignment, null included.
  BroadcastSkinMessage(MSG_SKIN_STRINGS_CHANGE);
}

void TlwSkinData::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clears the field when a watched component is freed, so a later setter does not pass a freed
  // pointer to RemoveFreeNotification.
  if (AComponent == FCompressedStoredSkin) FCompressedStoredSkin = nullptr;
  if (AComponent == FResourceStrData) FResourceStrData = nullptr;
}

int TlwSkinData::FindObjectEntry(const std::string& EntryName) const {
  // Linear search where the first match wins, so with duplicate names the earlier entry is found;
  // an empty skin finds nothing.
  if (FIsEmpty) return -1;
  for (size_t i = 0; i < ObjectEntries.size(); ++i)
    if (ObjectEntries[i]->Name == EntryName) return int(i);
  return -1;
}

int TlwSkinData::FindControlEntry(const std::string& EntryName) const {
  if (FIsEmpty) return -1;
  for (size_t i = 0; i < ControlEntries.size(); ++i)
    if (ControlEntries[i]->Name == EntryName) return int(i);
  return -1;
}

void TlwSkinData::DropEntries() {
  // FLoadCache is released with the entries. The window entries keep their other fields but lose
  // their picture index, since ActivePictures is cleared too.
  FLoadCache.reset();
  ObjectEntries.clear();
  ControlEntries.clear();
  ActivePictures.clear();
  PopupWindowEntry.WindowPictureIndex = -1;
  HintWindowEntry.WindowPictureIndex = -1;
  ActivePictureNames.clear();
}

void TlwSkinData::ResetSkin() {
  DropEntries();
  // Beyond DropEntries, it also clears the slot pictures, PictureName and MaskPictureName and
  // marks the skin empty.
  MainPicture.Clear();
  InactivePicture.Clear();
  MaskPicture.Clear();
  PictureName.clear();
  MaskPictureName.clear();
  FIsEmpty = true;
}

void TlwSkinData::ApplyStoredSkin(const TlwCompressedStoredSkin& Stored) {
  if (Stored.Empty()) return;
  // The buffer may belong to a component that a handler of the messages replaces: keep a copy.
  const std::vector<uint8_t> Data = Stored.CompressedData();
  Load(Data.data(), Data.size(), true);
}

void TlwSkinData::ApplyPackedSkinFile(const std::string& Path) {
  TlwCompressedStoredSkin Temporary;
  Temporary.ReadPackedSkinFile(Path);
  // When the version is too new, Temporary stays empty and nothing happens: no messages, and the
  // current skin stays.
  if (!Temporary.Empty()) ApplyStoredSkin(Temporary);
}

// Takes an uncompressed archive in the layout lwBuildSkinArchive writes.
void TlwSkinData::ApplyArchive(const uint8_t* Data, size_t Size) { Load(Data, Size, false); }

void TlwSkinData::Load(const uint8_t* Data, size_t Size, bool Compressed) {
  // Marked empty before MSG_SKIN_BEFORE_CHANGE goes out, so entry lookups by handlers already fail
  // while the old pictures still exist.
  FIsEmpty = true;
  BroadcastSkinMessage(MSG_SKIN_BEFORE_CHANGE);
  // The old skin is cleared only after the before message has gone out.
  ResetSkin();
  bool Loaded = false;
  // Any throw during inflate or parse resets the skin again and rethrows, so listeners get the
  // before message but no change or after message.
  try {
    if (Compressed) {
      const std::vector<uint8_t> Archive = lwInflate(Data, Size);
      Loaded = ParseArchive(Archive.data(), Archive.size());
    } else {
      Loaded = ParseArchive(Data, Size);
    }
  } catch (...) {
    ResetSkin();
    throw;
  }
  if (!Loaded) return;  // unknown archive version: the skin stays empty
  // Only a full parse clears FIsEmpty and sends MSG_SKIN_CHANGE followed by MSG_SKIN_AFTER_CHANGE.
  FIsEmpty = false;
  BroadcastSkinMessage(MSG_SKIN_CHANGE);
  BroadcastSkinMessage(MSG_SKIN_AFTER_CHANGE);
}

bool TlwSkinData::ParseArchive(const uint8_t* Data, size_t Size) {
  TlwByteReader R(Data, Size);
  const int32_t Version = R.ReadInt32();
  // Newer archives are refused without reading further, which leaves the skin empty.
  if (Version > ArchiveVersion) return false;
  // The pixel bound holds for all pictures of the skin together.
  uint64_t PixelsLeft = lwMaxSkinPixels;
  // Hands lwReadBmp the remaining pixel budget and subtracts each picture's area: after a 640 by
  // 480 picture, 307,200 fewer pixels are left for the next one.
  auto ReadPicture = [&R, &PixelsLeft]() {
    TlwPixelBuffer Picture = lwReadBmp(R, PixelsLeft);
    PixelsLeft -= uint64_t(Picture.Width) * uint64_t(Picture.Height);
    return Picture;
  };
  // Reads the flag byte; 0 means a picture follows, and any other value empties the slot.
  auto ReadSlot = [&R, &ReadPicture](TlwPixelBuffer& Picture) {
    if (R.ReadByte() == 0) Picture = ReadPicture();
    else Picture.Clear();
  };
  ReadSlot(MainPicture);
  ReadSlot(InactivePicture);
  ReadSlot(MaskPicture);
  // Version 2 archives carry two more slots. They are read into Scratch only to move past them,
  // then dropped.
  if (Version == 2) {
    TlwPixelBuffer Scratch;
    ReadSlot(Scratch);
    ReadSlot(Scratch);
  }
  const int32_t Count = R.ReadInt32();
  // Checked before any picture is read; a negative count reads no pictures.
  if (Count > MaxActivePictures) throw ElwInvalidGraphic("Skin holds too many pictures");
  for (int32_t i = 0; i < Count; ++i) ActivePictures.push_back(ReadPicture());

  // The rest of the archive is the definition text. The Ini is told how many pictures exist and
  // how much its readers may charge.
  TlwSkinIni Ini(reinterpret_cast<const char*>(R.Current()), R.Remaining());
  Ini.PictureCount = int(ActivePictures.size());
  Ini.ChargeLimit = MaxEntryCharge;
  ParseDefinition(Ini);
  // True only means the version was accepted; parse errors reach Load as exceptions.
  return true;
}

// Shared by reading and writing the FORMINFO section, so the keys are listed once: ParseDefinition
// passes a reader and DefinitionText a writer.
void TlwSkinData::ExchangeFormInfo(TlwEntryIO& IO) {
  IO.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  IO.Rect("clientrect", ClRect);
  IO.Int("bgpictureindex", BGPictureIndex, -1);
  IO.Int("mdibgpictureindex", MDIBGPictureIndex, -1);
  IO.Bool("leftstretch", LeftStretch);
  IO.Bool("rightstretch", RightStretch);
  IO.Bool("topstretch", TopStretch);
  IO.Bool("bottomstretch", BottomStretch);
  IO.Rect("maskrectarea", MaskRectArea);
  IO.Point("hittestlefttoppoint", HitTestLTPoint);
  IO.Point("hittestrighttoppoint", HitTestRTPoint);
  IO.Point("hittestleftbottompoint", HitTestLBPoint);
  IO.Point("hittestrightbottompoint", HitTestRBPoint);
  IO.Rect("buttonsrect", ButtonsRect);
  IO.Rect("captionrect", CaptionRect);
  IO.Int("buttonsoffset", ButtonsOffset);
  IO.Bool("buttonsinleft", ButtonsInLeft);
  IO.Bool("mainmenupopupup", MainMenuPopupUp);
  IO.Int("borderwidth", BorderWidth);
  IO.Bool("autorenderinginactiveimage", AutoRenderingInActiveImage);
  IO.InactiveEffect("inactiveeffect", InActiveEffect);
}

void TlwSkinData::AfterFormInfo() {
  if (!MaskPictureName.empty()) {
    // With a mask picture, an empty mask area takes ClRect; otherwise it grows to enclose ClRect.
    // For example, a mask area of (10,10)-(50,50) and a ClRect of (5,20)-(60,40) give
    // (5,10)-(60,50).
    if (MaskRectArea.Width() < 1 || MaskRectArea.Height() < 1) {
      MaskRectArea = ClRect;
    } else {
      MaskRectArea.Left = std::min(MaskRectArea.Left, ClRect.Left);
      MaskRectArea.Top = std::min(MaskRectArea.Top, ClRect.Top);
      MaskRectArea.Right = std::max(MaskRectArea.Right, ClRect.Right);
      MaskRectArea.Bottom = std::max(MaskRectArea.Bottom, ClRect.Bottom);
    }
  }
  // Unset hit-test corners fall back to the frame's own corners, mask or not: a zero point
  // would leave the sizing corners unreachable.
  const std::pair<TPoint*, const TPoint*> HitTests[] = {{&HitTestLTPoint, &LTPoint},
                                                        {&HitTestRTPoint, &RTPoint},
                                                        {&HitTestLBPoint, &LBPoint},
                                                        {&HitTestRBPoint, &RBPoint}};
  // A zero in either coordinate counts as unset. This runs before the corner clamping below, so
  // the hit-test points copy the unclamped corners.
  for (const auto& [HitTest, Corner] : HitTests)
    if (HitTest->X == 0 || HitTest->Y == 0) *HitTest = *Corner;

  // A frame whose right-bottom corner shares an X or Y with its left-top one is left unclamped.
  if (RBPoint.X == LTPoint.X || RBPoint.Y == LTPoint.Y) return;
  // Moves each corner inside ClRect: left and top coordinates no lower than its left and top,
  // right and bottom ones no higher than its right and bottom. With ClRect (8,6)-(100,80), a
  // left-top corner at (3,4) becomes (8,6).
  LTPoint.X = std::max(LTPoint.X, ClRect.Left);
  LTPoint.Y = std::max(LTPoint.Y, ClRect.Top);
  RTPoint.Y = std::max(RTPoint.Y, ClRect.Top);
  LBPoint.X = std::max(LBPoint.X, ClRect.Left);
  RTPoint.X = std::min(RTPoint.X, ClRect.Right);
  LBPoint.Y = std::min(LBPoint.Y, ClRect.Bottom);
  RBPoint.X = std::min(RBPoint.X, ClRect.Right);
  RBPoint.Y = std::min(RBPoint.Y, ClRect.Bottom);
}

void TlwSkinData::ParseDefinition(const TlwSkinIni& Ini) {
  // Missing VERSION keys read as empty text.
  SkinName = Ini.ReadString("VERSION", "skinname", "");
  SkinAuthor = Ini.ReadString("VERSION", "skinauthor", "");
  AuthorEmail = Ini.ReadString("VERSION", "authoremail", "");
  AuthorURL = Ini.ReadString("VERSION", "authorurl", "");
  SkinComments = Ini.ReadString("VERSION", "skincomments", "");
  PictureName = Ini.ReadString("PICTURES", "picture", "");
  InactivePictureName = Ini.ReadString("PICTURES", "inactivepicture", "");
  MaskPictureName = Ini.ReadString("PICTURES", "mask", "");
  // The names are positional (name i belongs to picture i): missing keys up to the last one
  // present read as empty, and no skin has names for more pictures than it can hold.
  const int Names = std::min({ListCount(Ini, "PICTURES", "activepicturescount"),
                              Ini.MaxIndexKey("PICTURES") + 1, int(MaxActivePictures)});
  // For example, activepicturescount 5 with keys 0 to 2 present gives 3 names; with key 4 present
  // and key 3 missing it gives 5, and name 3 is empty.
  for (int i = 0; i < Names; ++i)
    ActivePictureNames.push_back(Ini.ReadString("PICTURES", std::to_string(i), ""));

  TlwIniEntryReader FormInfo(Ini, "FORMINFO");
  ExchangeFormInfo(FormInfo);
  // Needs every FORMINFO value and MaskPictureName, so it runs after both have been read.
  AfterFormInfo();
  PopupWindowEntry.LoadFromIni(Ini);
  HintWindowEntry.LoadFromIni(Ini);

  auto ForEachListed = [&Ini](const char* Section, const auto& Create) {
    // Only the keys present are visited: a missing key has no kind and creates nothing.
    for (const std::string_view Value : Ini.ListValues(Section, ListCount(Ini, Section, "count"))) {
      // The value is split at the first colon: the text before it is the entry name and the rest
      // is the kind. A value with no colon is skipped.
      const size_t Colon = Value.find(':');
      if (Colon == std::string_view::npos) continue;
      // The value's length counts against ChargeLimit before its name and kind are copied.
      Ini.Charge(Value.size());
      Create(std::string(Value.substr(Colon + 1)), std::string(Value.substr(0, Colon)));
    }
  };
  ForEachListed("SKINOBJECTS", [&](const std::string& Kind, const std::string& EntryName) {
    // Unknown kinds give null and are skipped, so list positions and entry indices can differ.
    if (auto Entry = lwCreateObjectEntry(Kind, EntryName)) {
      // Pushed before LoadFromIni; if loading throws, Load resets the whole skin, so no half-read
      // entry remains.
      ObjectEntries.push_back(std::move(Entry));
      ObjectEntries.back()->LoadFromIni(Ini);
    }
  });
  ForEachListed("SKINCONTROLS", [&](const std::string& Kind, const std::string& EntryName) {
    if (auto Entry = lwCreateControlEntry(Kind, EntryName)) {
      ControlEntries.push_back(std::move(Entry));
      ControlEntries.back()->LoadFromIni(Ini);
    }
  });
}

std::string TlwSkinData::DefinitionText() const {
  // Writes into a fresh Ini, section by section, in the order ParseDefinition reads them.
  TlwSkinIni Ini;
  Ini.WriteString("VERSION", "ver", "1");
  Ini.WriteString("VERSION", "skinname", SkinName);
  Ini.WriteString("VERSION", "skinauthor", SkinAuthor);
  Ini.WriteString("VERSION", "authoremail", AuthorEmail);
  Ini.WriteString("VERSION", "authorurl", AuthorURL);
  Ini.WriteString("VERSION", "skincomments", SkinComments);
  Ini.WriteString("PICTURES", "picture", PictureName);
  Ini.WriteString("PICTURES", "inactivepicture", InactivePictureName);
  Ini.WriteString("PICTURES", "mask", MaskPictureName);
  // The count is the size of the name list, and empty names are written as empty values, so each
  // name keeps its position.
  Ini.WriteString("PICTURES", "activepicturescount", std::to_string(ActivePictureNames.size()));
  for (size_t i = 0; i < ActivePictureNames.size(); ++i)
    Ini.WriteString("PICTURES", std::to_string(i), ActivePictureNames[i]);
  // Writing needs mutable fields; the values are only read.
  TlwSkinData& Self = const_cast<TlwSkinData&>(*this);
  TlwIniEntryWriter FormInfo(Ini, "FORMINFO");
  Self.ExchangeFormInfo(FormInfo);
  Self.PopupWindowEntry.SaveToIni(Ini);
  Self.HintWindowEntry.SaveToIni(Ini);
  // Each line is Name:Kind, which ParseDefinition splits at the first colon; the keys are list
  // positions, so the entry order is kept.
  Ini.WriteString("SKINOBJECTS", "count", std::to_string(ObjectEntries.size()));
  for (size_t i = 0; i < ObjectEntries.size(); ++i)
    Ini.WriteString("SKINOBJECTS", std::to_string(i),
                    ObjectEntries[i]->Name + ":" + ObjectEntries[i]->Kind());
  Ini.WriteString("SKINCONTROLS", "count", std::to_string(ControlEntries.size()));
  for (size_t i = 0; i < ControlEntries.size(); ++i)
    Ini.WriteString("SKINCONTROLS", std::to_string(i),
                    ControlEntries[i]->Name + ":" + ControlEntries[i]->Kind());
  // Entry sections come after both lists, object entries before control entries.
  for (const auto& Entry : ObjectEntries) Entry->SaveToIni(Ini);
  for (const auto& Entry : ControlEntries) Entry->SaveToIni(Ini);
  return Ini.Text();
}
