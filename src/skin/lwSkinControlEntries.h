// Control entries of a skin definition (section SKINCONTROLS), one class per kind (portable).
// Every class reads and writes the keys of the section named by its Name: the base keys first,
// then its own keys in field order. Rectangles are in the coordinates of the picture named by
// PictureIndex; keys prefixed active, down, disabled/unenabled, focus and mousein hold the
// picture or colour of that control state.
#pragma once

#include <memory>
#include <string>

#include "skin/lwSkinIni.h"

// Base of every control entry. The per-class work sits in Exchange, which LoadFromIni and
// SaveToIni call with a reader or a writer for the section Name; of the classes here, only the
// up-down control overrides one of the two wrappers.
class TlwDataSkinControl {
 public:
  // Name is both the section that holds this entry's keys and the text before the colon in its
  // SKINCONTROLS line; FindControlEntry matches on it.
  explicit TlwDataSkinControl(std::string AName) : Name(std::move(AName)) {}
  virtual ~TlwDataSkinControl() = default;
  virtual void LoadFromIni(const TlwSkinIni& Ini);
  virtual void SaveToIni(TlwSkinIni& Ini);
  // Text after the colon in a SKINCONTROLS line. It must equal the key that lwCreateControlEntry
  // maps to this class, or a written skin would load back as a different class or not at all.
  virtual const char* Kind() const = 0;

  std::string Name;
  int PictureIndex = -1;  // index into ActivePictures, -1: no picture
  // Exchanged with -1 as its default, like PictureIndex.
  int MaskPictureIndex = -1;
  // The picture rectangle of the normal state; rectangles for the other states sit in subclasses.
  TRect SkinRect;

 protected:
  // Protected and virtual. Overrides call their base's version first so base keys lead, and call
  // the Exchange of mixed-in blocks by name, since those structs are not in the virtual chain.
  virtual void Exchange(TlwEntryIO& IO);
};

// A picture that can be laid out at any size: fixed corner pieces and a client area.
class TlwDataSkinCustomControl : public TlwDataSkinControl {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  // Corner points of the fixed pieces, exchanged by one IO.Corners call; the up-down control
  // resets them to zero after loading.
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  // Client area, exchanged under the clientrect key right after the corners.
  TRect ClRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Font fields shared by most kinds ("fontname", "fontstyle", "fontheight", "fontcolor").
struct TlwSkinFont {
  // The initializers give Arial, height 14, no style bits and colour 0 before anything is loaded.
  std::string FontName = "Arial";
  TlwFontStyles FontStyle = 0;
  int FontHeight = 14;
  TColor FontColor = 0;
  // Not virtual and not an override: each entry class calls it by qualified name at its chosen
  // point in the key list. The list box and grid make the same IO.Font call for their second fonts
  // with other key names.
  void Exchange(TlwEntryIO& IO) {
    IO.Font("fontname", FontName, "fontstyle", FontStyle, "fontheight", FontHeight);
    IO.Color("fontcolor", FontColor);
  }
};

// Six rectangles of an up and a down button with their hover and pressed states.
struct TlwSkinUpDownRects {
  // Normal, hover and pressed rectangle of the up button; the next line holds the same three for
  // the down button, in exchange order.
  TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
  TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
  void Exchange(TlwEntryIO& IO);
};

// Takes its constructor from the custom control; TlwSkinFont is a second base, so its four fields
// belong to the button object.
class TlwDataSkinButtonControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "button"; }
  // Text colour for each state, each starting at 0.
  TColor ActiveFontColor = 0, DownFontColor = 0, DisabledFontColor = 0;
  TRect ActiveSkinRect, DownSkinRect, DisabledSkinRect;
  // Exchanged as a pair with MorphKind, which starts at mkDefault.
  bool Morphing = false;
  TlwMorphKind MorphKind = mkDefault;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Everything a button has plus TrackButtonRect; its Exchange runs the button's first.
class TlwDataSkinMenuButtonControl : public TlwDataSkinButtonControl {
 public:
  using TlwDataSkinButtonControl::TlwDataSkinButtonControl;
  const char* Kind() const override { return "menubutton"; }
  TRect TrackButtonRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Keeps a picture rectangle for each check image state (checked or unchecked; normal, active or
// unenabled) and separate areas for the image and the text.
class TlwDataSkinCheckRadioControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "checkradio"; }
  TColor ActiveFontColor = 0, UnEnabledFontColor = 0;
  TRect ActiveSkinRect, CheckImageArea, TextArea, CheckImageRect, UnCheckImageRect;
  TRect ActiveCheckImageRect, ActiveUnCheckImageRect, UnEnabledCheckImageRect,
      UnEnabledUnCheckImageRect;
  bool Morphing = false;
  TlwMorphKind MorphKind = mkDefault;
  TColor FrameFontColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinPanelControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "panel"; }
  TRect CaptionRect;
  // Starts at taCenter and is exchanged under the alignment key.
  TAlignment Alignment = taCenter;
  // A second picture index next to PictureIndex, -1 when unset.
  int BGPictureIndex = -1;
  TRect CheckImageRect, UnCheckImageRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Holds roll rectangles and offsets for a horizontal and a vertical rolled state, and three
// rectangles (normal, active, down) for each of five buttons.
class TlwDataSkinExPanelControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "expanel"; }
  TRect RollHSkinRect, RollVSkinRect;
  int RollLeftOffset = 0, RollRightOffset = 0, RollTopOffset = 0, RollBottomOffset = 0;
  TRect RollVCaptionRect, RollHCaptionRect;
  TRect CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
  TRect HRollButtonRect, HRollButtonActiveRect, HRollButtonDownRect;
  TRect HRestoreButtonRect, HRestoreButtonActiveRect, HRestoreButtonDownRect;
  TRect VRollButtonRect, VRollButtonActiveRect, VRollButtonDownRect;
  TRect VRestoreButtonRect, VRestoreButtonActiveRect, VRestoreButtonDownRect;
  TRect CaptionRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Adds nothing but the font block; its keys are the custom-control keys followed by the font keys.
class TlwDataSkinLabelControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "label"; }

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Built on the plain base, so unlike TlwDataSkinLabelControl it has no corners or client
// rectangle.
class TlwDataSkinStdLabelControl : public TlwDataSkinControl, public TlwSkinFont {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "stdlabel"; }
  TColor ActiveFontColor = 16711680;  // pure blue

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinGaugeControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "gauge"; }
  TRect ProgressArea, ProgressRect;
  bool Vertical = false;
  int BeginOffset = 0, EndOffset = 0;
  bool ProgressTransparent = false;
  TColor ProgressTransparentColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// No font block; TrackArea and ButtonRect come with an active button rectangle.
class TlwDataSkinTrackBarControl : public TlwDataSkinCustomControl {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "trackbar"; }
  TRect TrackArea, ButtonRect, ActiveButtonRect;
  bool Vertical = false;
  bool ButtonTransparent = false;
  TColor ButtonTransparentColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// No Exchange override: its section holds only the custom-control keys.
class TlwDataSkinSplitterControl : public TlwDataSkinCustomControl {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "splitter"; }
};

// Gets its six button rectangles from TlwSkinUpDownRects, exchanged after the custom keys.
class TlwDataSkinUpDownControl : public TlwDataSkinCustomControl, public TlwSkinUpDownRects {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "updown"; }
  // The buttons are drawn from their own rectangles: corners and client area are always zero.
  void LoadFromIni(const TlwSkinIni& Ini) override;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Combines the custom control with the up/down button block, whose keys are exchanged after
// trackarea.
class TlwDataSkinScrollBarControl : public TlwDataSkinCustomControl, public TlwSkinUpDownRects {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "scrollbar"; }
  TRect TrackArea;
  TRect ThumbRect, ActiveThumbRect, DownThumbRect;
  int ThumbOffset1 = 0, ThumbOffset2 = 0;
  TRect GlyphRect, ActiveGlyphRect, DownGlyphRect;
  bool ThumbTransparent = false;
  TColor ThumbTransparentColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Base of the memo entry; the four button rectangles cover the normal, active, down and unenabled
// states.
class TlwDataSkinEditControl : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "edit"; }
  TRect ActiveSkinRect;
  TColor DisabledFontColor = 0, ActiveFontColor = 0;
  TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Adds two background colours after all of the edit's keys.
class TlwDataSkinMemoControl : public TlwDataSkinEditControl {
 public:
  using TlwDataSkinEditControl::TlwDataSkinEditControl;
  const char* Kind() const override { return "memo"; }
  TColor BGColor = 0, ActiveBGColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Three bases: the custom control for the picture, TlwSkinFont for text and TlwSkinUpDownRects for
// the spin buttons.
class TlwDataSkinSpinEditControl : public TlwDataSkinCustomControl,
                                   public TlwSkinFont,
                                   public TlwSkinUpDownRects {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "spinedit"; }
  TRect ActiveSkinRect;
  TColor ActiveFontColor = 0, DisabledFontColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Also the base of the check list box, whose sections start with every key listed here.
class TlwDataSkinListBox : public TlwDataSkinCustomControl,
                           public TlwSkinFont,
                           public TlwSkinUpDownRects {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "listbox"; }
  TRect ItemRect, ActiveItemRect, FocusItemRect;
  int ItemLeftOffset = 0, ItemRightOffset = 0;
  TRect ItemTextRect;
  TColor ActiveFontColor = 0, FocusFontColor = 0;
  TRect CaptionRect;
  // Caption font with the same shape and defaults as TlwSkinFont, exchanged under caption-prefixed
  // keys.
  std::string CaptionFontName = "Arial";
  TlwFontStyles CaptionFontStyle = 0;
  int CaptionFontHeight = 14;
  TColor CaptionFontColor = 0;
  TRect CheckButtonRect, ActiveCheckButtonRect, DownCheckButtonRect;
  // Names of scroll bar entries; the defaults equal the texts passed to IO.Str in Exchange.
  std::string HScrollBarName = "hscrollbar";
  std::string VScrollBarName = "vscrollbar";
  std::string BothScrollBarName = "bothhscrollbar";

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Adds three check rectangles after every list box key.
class TlwDataSkinCheckListBox : public TlwDataSkinListBox {
 public:
  using TlwDataSkinListBox::TlwDataSkinListBox;
  const char* Kind() const override { return "checklistbox"; }
  TRect UnCheckImageRect, CheckImageRect, ItemCheckRect;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Unlike the list box, it has no up/down block and no active item rectangle or colour.
class TlwDataSkinComboBox : public TlwDataSkinCustomControl, public TlwSkinFont {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "combobox"; }
  TRect ItemRect, FocusItemRect;
  int ItemLeftOffset = 0, ItemRightOffset = 0;
  TRect ItemTextRect;
  TColor FocusFontColor = 0;
  TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
  std::string ListBoxName;  // listbox entry of the drop-down list

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinScrollBoxControl : public TlwDataSkinCustomControl {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "scrollbox"; }
  // Background picture index, -1 when unset; the only key a scroll box adds.
  int BGPictureIndex = -1;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

class TlwDataSkinControlBar : public TlwDataSkinCustomControl {
 public:
  using TlwDataSkinCustomControl::TlwDataSkinCustomControl;
  const char* Kind() const override { return "controlbar"; }
  TRect ItemRect;
  int BGPictureIndex = -1;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Not a custom control: the tab entry declares its own corner points and ClRect, which Exchange
// reads after the tab rectangles.
class TlwDataSkinTabControl : public TlwDataSkinControl, public TlwSkinFont {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "tab"; }
  TRect TabRect, ActiveTabRect, FocusTabRect, MouseInTabRect, ClRect, TabsBGRect;
  TPoint LTPoint, RTPoint, LBPoint, RBPoint;
  int TabLeftOffset = 0, TabRightOffset = 0;
  TColor ActiveFontColor = 0, FocusFontColor = 0, MouseInFontColor = 0;
  std::string UpDown;  // updown entry of the tab scroller
  int BGPictureIndex = -1;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Grid entry on the plain base, with a second font for the fixed cells.
class TlwDataSkinGridControl : public TlwDataSkinControl, public TlwSkinFont {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "grid"; }
  TRect FixedCellRect, SelectCellRect, FocusCellRect;
  int FixedCellLeftOffset = 0, FixedCellRightOffset = 0;
  TRect FixedCellTextRect;
  int CellLeftOffset = 0, CellRightOffset = 0;
  TRect CellTextRect;
  TColor LinesColor = 0, BGColor = 0;
  TColor SelectFontColor = 0, FocusFontColor = 0;
  // Fixed-cell font defaults mirror TlwSkinFont's: Arial, no style, height 14.
  std::string FixedFontName = "Arial";
  TlwFontStyles FixedFontStyle = 0;
  int FixedFontHeight = 14;
  TColor FixedFontColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Menu bar entry on the plain base; its item and button fields are entry names, not pictures.
class TlwDataSkinMainMenuBar : public TlwDataSkinControl {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "mainmenubar"; }
  TRect ItemsRect;
  // Object entries of the bar's item and its four right-hand buttons.
  std::string MenuBarItem, CloseButton, MaxButton, MinButton, SysMenuButton;
  TColor TrackMarkColor = 0, TrackMarkActiveColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Tree view, list view and rich edit share one shape: a font and a background colour.
class TlwDataSkinFontBGControl : public TlwDataSkinControl, public TlwSkinFont {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  // Exchanged after the font keys. The class has no Kind, so lwCreateControlEntry only builds its
  // three subclasses.
  TColor BGColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Differs from its two siblings only by the kind text.
class TlwDataSkinTreeView : public TlwDataSkinFontBGControl {
 public:
  using TlwDataSkinFontBGControl::TlwDataSkinFontBGControl;
  const char* Kind() const override { return "treeview"; }
};

class TlwDataSkinListView : public TlwDataSkinFontBGControl {
 public:
  using TlwDataSkinFontBGControl::TlwDataSkinFontBGControl;
  const char* Kind() const override { return "listview"; }
};

class TlwDataSkinRichEdit : public TlwDataSkinFontBGControl {
 public:
  using TlwDataSkinFontBGControl::TlwDataSkinFontBGControl;
  const char* Kind() const override { return "richedit"; }
};

// Two colours over the base keys; no font.
class TlwDataSkinBevel : public TlwDataSkinControl {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "bevel"; }
  TColor LightColor = 0, DarkColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Horizontal and vertical ruler and thumb rectangles, an edge size and two colours; no font.
class TlwDataSkinSlider : public TlwDataSkinControl {
 public:
  using TlwDataSkinControl::TlwDataSkinControl;
  const char* Kind() const override { return "slider"; }
  TRect HRulerRect, HThumbRect, VRulerRect, VThumbRect;
  int EdgeSize = 0;
  TColor BGColor = 0, PointsColor = 0;

 protected:
  void Exchange(TlwEntryIO& IO) override;
};

// Creates the control entry class of a SKINCONTROLS kind; null for an unknown kind.
std::unique_ptr<TlwDataSkinControl> lwCreateControlEntry(const std::string& Kind,
                                                         const std::string& Name);
