// The loaded skin: archive loading, definition model, lookups and change notification (portable).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/lwSkinControlEntries.h"
#include "skin/lwSkinObjects.h"
#include "skin/lwSkinStrings.h"
#include "skin/lwSkinTypes.h"
#include "ui/Classes.h"

class TlwSkinData;

// Carries one compressed skin archive (a zlib stream); streamed with its form as the byte
// block "CompressedData". Empty when the buffer holds no bytes.
class TlwCompressedStoredSkin : public TComponent {
 public:
  explicit TlwCompressedStoredSkin(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  std::string Description;
  std::string FileName;            // file-name part of the definition file packed
  std::string CompressedFileName;  // file-name part of the compressed skin file copied

  bool Empty() const { return FCompressedData.empty(); }
  const std::vector<uint8_t>& CompressedData() const { return FCompressedData; }
  void SetCompressedData(std::vector<uint8_t> Data) { FCompressedData = std::move(Data); }

  // Reads a compressed skin file: version (int32, at most 3), length N (int32), N bytes of zlib
  // data; bytes after them are ignored. A version above 3 or a length of 0 leaves the buffer
  // empty. Throws ElwFileOpenError when the file cannot be opened and ElwReadError when it is
  // shorter than its length field (the buffer is then empty).
  void ReadPackedSkinFile(const std::string& Path);
  // The same from the bytes of a compressed skin file held in memory (an embedded resource).
  void ReadPackedSkinData(const uint8_t* Data, size_t Size);
  // Writes the buffer as a compressed skin file of version 3.
  void SavePackedSkinFile(const std::string& Path) const;

  // Builds the archive from a definition file and the bitmaps beside it and stores it
  // compressed. Returns false and leaves the buffer unchanged when one of the sections
  // VERSION, PICTURES, FORMINFO, SKINOBJECTS, SKINCONTROLS is missing. Throws on a missing or
  // invalid bitmap (the buffer is then empty).
  bool PackDefinitionFile(const std::string& Path);

 private:
  std::vector<uint8_t> FCompressedData;
};

// Builds the uncompressed archive of a definition file; false when a required section is
// missing. Exposed for the packer tool and tests.
bool lwBuildSkinArchive(const std::string& DefinitionPath, std::vector<uint8_t>& Archive);

// Receives the skin messages of a skin data. The Win32 side installs one that sends the message
// to the owning form first and then to every other form of the application.
using TlwSkinMessageSink = std::function<void(TlwSkinData& Sender, unsigned Msg)>;

// Sends to OwnerForm first (when not null), then to every form in Forms except OwnerForm, in
// list order. Forms are opaque handles of the caller's kind.
void lwBroadcastInOrder(void* OwnerForm, const std::vector<void*>& Forms,
                        const std::function<void(void*)>& Send);

// The skin component. It owns its pictures and entries; the stored skin and the interface
// strings it refers to are not owned, and their references clear when they are destroyed (the
// loaded skin stays).
class TlwSkinData : public TComponent {
 public:
  explicit TlwSkinData(TComponent* AOwner = nullptr);
  ~TlwSkinData() override;

  bool IsEmpty() const { return FIsEmpty; }

  // Pictures; entries' picture indexes point into ActivePictures.
  TlwPixelBuffer MainPicture, InactivePicture, MaskPicture;
  std::vector<TlwPixelBuffer> ActivePictures;
  std::string PictureName, InactivePictureName, MaskPictureName;
  std::vector<std::string> ActivePictureNames;

  // VERSION section.
  std::string SkinName, SkinAuthor, AuthorEmail, AuthorURL, SkinComments;

  // FORMINFO section.
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  TRect ClRect;
  int BGPictureIndex = -1;
  int MDIBGPictureIndex = -1;
  bool LeftStretch = false, RightStretch = false, TopStretch = false, BottomStretch = false;
  TRect MaskRectArea;
  TPoint HitTestLTPoint, HitTestRTPoint, HitTestLBPoint, HitTestRBPoint;
  TRect ButtonsRect, CaptionRect;
  int ButtonsOffset = 0;
  bool ButtonsInLeft = false;
  bool MainMenuPopupUp = false;
  int BorderWidth = 0;
  bool AutoRenderingInActiveImage = false;
  TlwInactiveEffect InActiveEffect = ieBrightness;

  TlwDataSkinPopupWindow PopupWindowEntry;
  TlwDataSkinHintWindow HintWindowEntry;
  std::vector<std::unique_ptr<TlwDataSkinObject>> ObjectEntries;
  std::vector<std::unique_ptr<TlwDataSkinControl>> ControlEntries;

  // Index of the first entry whose name equals Name exactly (letter case counts), or -1; an
  // empty skin (also while a load is under way) answers -1.
  int FindObjectEntry(const std::string& Name) const;
  int FindControlEntry(const std::string& Name) const;

  // Stores the reference (not owned) and, when not null, loads the skin at once.
  TlwCompressedStoredSkin* CompressedStoredSkin() const { return FCompressedStoredSkin; }
  void SetCompressedStoredSkin(TlwCompressedStoredSkin* Value);
  // Stores the reference (not owned) and broadcasts MSG_SKIN_STRINGS_CHANGE.
  TlwResourceStrData* ResourceStrData() const { return FResourceStrData; }
  void SetResourceStrData(TlwResourceStrData* Value);

  // Loads a stored skin: BEFORE_CHANGE, reset, unpack, pictures, definition, CHANGE,
  // AFTER_CHANGE. An empty stored skin changes nothing. An archive version above 3 leaves the
  // skin empty after BEFORE_CHANGE. Any failure (ElwSkinError) leaves the skin empty and is
  // passed on to the caller.
  void ApplyStoredSkin(const TlwCompressedStoredSkin& Stored);
  // The same from a compressed skin file; the caller checks that it exists.
  void ApplyPackedSkinFile(const std::string& Path);
  // The same from an uncompressed archive.
  void ApplyArchive(const uint8_t* Data, size_t Size);

  void ResetSkin();
  void DropEntries();

  void BroadcastSkinMessage(unsigned Msg);
  // The sink of this skin data; when none is set the process-wide default sink is used.
  void SetMessageSink(TlwSkinMessageSink Sink) { FSink = std::move(Sink); }
  static void SetDefaultMessageSink(TlwSkinMessageSink Sink);

  // What the platform side derives from one load (the pictures as device bitmaps). The skin
  // data owns it and drops it whenever the skin is reset, so nothing made from an old skin
  // outlives it.
  class TLoadCache {
   public:
    virtual ~TLoadCache() = default;
  };
  TLoadCache* LoadCache() const { return FLoadCache.get(); }
  void SetLoadCache(std::unique_ptr<TLoadCache> Cache) { FLoadCache = std::move(Cache); }

  // Writes the whole loaded definition back as a definition text (sections VERSION,
  // PICTURES, FORMINFO, POPUPWINDOW, HINTWINDOW, SKINOBJECTS, SKINCONTROLS and one section per
  // entry), in the definition text's own syntax.
  std::string DefinitionText() const;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Load(const uint8_t* Data, size_t Size, bool Compressed);
  bool ParseArchive(const uint8_t* Data, size_t Size);
  void ParseDefinition(const TlwSkinIni& Ini);
  void ExchangeFormInfo(TlwEntryIO& IO);
  void AfterFormInfo();

  bool FIsEmpty = true;
  TlwCompressedStoredSkin* FCompressedStoredSkin = nullptr;
  TlwResourceStrData* FResourceStrData = nullptr;
  TlwSkinMessageSink FSink;
  std::unique_ptr<TLoadCache> FLoadCache;
};
