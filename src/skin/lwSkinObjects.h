// Form-level records and form-object entries of a skin definition (portable).
#pragma once

#include <memory>
#include <string>

#include "skin/lwSkinIni.h"

// Frame of skinned popup menus (section POPUPWINDOW).
class TlwDataSkinPopupWindow {
 public:
  virtual ~TlwDataSkinPopupWindow() = default;
  // The section name is fixed, unlike form-object entries, which use their own Name.
  void LoadFromIni(const TlwSkinIni& Ini) { TlwIniEntryReader IO(Ini, "POPUPWINDOW"); Exchange(IO); }
  void SaveToIni(TlwSkinIni& Ini) { TlwIniEntryWriter IO(Ini, "POPUPWINDOW"); Exchange(IO); }

  int WindowPictureIndex = -1;  // -1: no skinned menu frame
  int MaskPictureIndex = -1;
  // Corner points of the frame picture, exchanged together by IO.Corners.
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  // Area of the frame that holds the menu items (key "itemsrect").
  TRect ItemsRect;
  TColor ScrollMarkerColor = 0, ScrollMarkerActiveColor = 0;
  bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;

 protected:
  // Protected and virtual, so the reader or writer is only reached through LoadFromIni and
  // SaveToIni.
  virtual void Exchange(TlwEntryIO& IO);
};

// Frame of hint windows (section HINTWINDOW).
class TlwDataSkinHintWindow {
 public:
  virtual ~TlwDataSkinHintWindow() = default;
  // Same pattern as the popup frame, bound to the HINTWINDOW section.
  void LoadFromIni(const TlwSkinIni& Ini) { TlwIniEntryReader IO(Ini, "HINTWINDOW"); Exchange(IO); }
  void SaveToIni(TlwSkinIni& Ini) { TlwIniEntryWriter IO(Ini, "HINTWINDOW"); Exchange(IO); }

  int WindowPictureIndex = -1;
  int MaskPictureIndex = -1;
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  // Text area inside the hint frame, stored under the key "clientrect".
  TRect ClRect;
  std::string FontName = "Arial";
  TlwFontStyles FontStyle = 0;
  int FontHeight = 12;  // a loaded record defaults to 14
  TColor FontColor = 0;
  bool TopStretch = false, LeftStretch = false, RightStretch = false, BottomStretch = false;

 protected:
  virtual void Exchange(TlwEntryIO& IO);
};

// Base of the form-object entries (section SKINOBJECTS). An entry reads and writes the keys of
// the section named by its Name, base keys first.
class TlwDataSkinObject {
 public:
  // Name is both the entry's identity and the ini section its keys live in.
  explicit TlwDataSkinObject(std::string AName) : Name(std::move(AName)) {}
  virtual ~TlwDataSkinObject() = default;
  virtual void LoadFromIni(const TlwSkinIni& Ini);
  virtual void SaveToIni(TlwSkinIni& Ini);
  // The kind text of the SKINOBJECTS list; empty for classes no kind creates.
  virtual const char* Kind() const { return ""; }

  std::string Name;
  std::string Hint;
  bool SkinRectInAPicture = false;
  // Where the object's picture sits when not active. SkinRectInAPicture and the active/inactive
  // variants select other states.
  TRect SkinRect;
  TRect ActiveSkinRect;
  // -1 means no separate picture for the active state.
  int ActivePictureIndex = -1;
  TRect InActiveSkinRect;
  bool Morphing = false;
  // Morph style used only when Morphing is on. Animations force Morphing off on load.
  TlwMorphKind MorphKind = mkDefault;

 protected:
  virtual void Exchange(TlwEntryIO& IO);
};

class TlwDataUserObject : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  const char* Kind() const override { return "userobject"; }
};

class TlwDataSkinButton : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  const char* Kind() const override { return "button"; }
  TRect DownRect;
  TRect DisableSkinRect;  // key "disableskinrsect"

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinStdButton : public TlwDataSkinButton {
 public:
  using TlwDataSkinButton::TlwDataSkinButton;
  // Command picks the standard window action the button performs. The restore rectangles are
  // exchanged alongside the normal ones.
  const char* Kind() const override { return "stdbutton"; }
  TlwStdCommand Command = cmDefault;
  TRect RestoreRect, RestoreActiveRect, RestoreDownRect, RestoreInActiveRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Adds nothing but its kind text, so it loads and saves exactly the stdbutton keys.
class TlwDataSkinMainMenuBarButton : public TlwDataSkinStdButton {
 public:
  using TlwDataSkinStdButton::TlwDataSkinStdButton;
  const char* Kind() const override { return "mainmenubarbutton"; }
};

class TlwDataSkinAnimate : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  const char* Kind() const override { return "animate"; }
  // Forces Morphing off; a CountFrames below 1 reads as 1, a TimerInterval below 1 as 50.
  void LoadFromIni(const TlwSkinIni& Ini) override;
  // Number of frames the picture is split into; at least 1 after a load.
  int CountFrames = 1;
  bool Cycle = false;
  bool ButtonStyle = false;
  int TimerInterval = 50;  // milliseconds
  TlwStdCommand Command = cmDefault;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinMenuItem : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  const char* Kind() const override { return "menuitem"; }
  TRect DividerRect;
  int DividerLeftOffset = 0, DividerRightOffset = 0, ItemLeftOffset = 0, ItemRightOffset = 0;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TlwFontStyles FontStyle = 0;
  TColor UnEnabledFontColor = 0, FontColor = 0, ActiveFontColor = 0;
  TRect TextRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Has no Kind override, so Kind() returns empty and lwCreateObjectEntry never creates it directly;
// only its subclass below is created.
class TlwDataSkinMainMenuItem : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  TRect DownRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TlwFontStyles FontStyle = 0;
  TColor FontColor = 0, ActiveFontColor = 0, DownFontColor = 0, UnEnabledFontColor = 0;
  TRect TextRect;
  int ItemLeftOffset = 0, ItemRightOffset = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Adds only a kind text, making the main-menu item keys creatable from a SKINOBJECTS list.
class TlwDataSkinMainMenuBarItem : public TlwDataSkinMainMenuItem {
 public:
  using TlwDataSkinMainMenuItem::TlwDataSkinMainMenuItem;
  const char* Kind() const override { return "mainmenubaritem"; }
};

class TlwDataSkinCaption : public TlwDataSkinObject {
 public:
  using TlwDataSkinObject::TlwDataSkinObject;
  const char* Kind() const override { return "caption"; }
  std::string FontName = "Arial";
  int FontHeight = 14;
  TlwFontStyles FontStyle = 0;
  TColor FontColor = 0, ActiveFontColor = 0, ShadowColor = 0, ActiveShadowColor = 0;
  bool Shadow = false;
  // Placement of caption text within TextRect; centred unless the skin says otherwise.
  TAlignment Alignment = taCenter;
  TRect TextRect, FrameRect, ActiveFrameRect;
  // Offsets used by the caption frame, exchanged as "frameleftoffset" and "framerightoffset".
  int FrameLeftOffset = 0, FrameRightOffset = 0;
  TRect FrameTextRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Creates the object entry class of a SKINOBJECTS kind; null for an unknown kind.
std::unique_ptr<TlwDataSkinObject> lwCreateObjectEntry(const std::string& Kind,
                                                       const std::string& Name);
