/*
 * Moves the settings of every skin control kind between a definition section and the fields of its
 * entry object. LoadFromIni and SaveToIni wrap the section named by Name in a reader or a writer
 * and hand it to the virtual Exchange, so each class lists its keys once and that list serves both
 * directions. Every override calls its base class's Exchange first. It then calls the Exchange of
 * any mixed-in font or up/down rectangle block, mixed in with its own keys, and the order of calls
 * is the order in which the entry IO sees the keys. lwCreateControlEntry turns the kind text of a
 * SKINCONTROLS line into a new, still unloaded entry of the matching class.
 */
#include "skin/lwSkinControlEntries.h"

#include <functional>
#include <unordered_map>

// Dispatches through the virtual Exchange, so the reader built here fills the fields of the most
// derived class, not only the base ones. The reader is bound to the section named by Name, so
// entries sharing a Name read the same section.
void TlwDataSkinControl::LoadFromIni(const TlwSkinIni& Ini) {
  TlwIniEntryReader IO(Ini, Name);
  Exchange(IO);
}

// Same route as LoadFromIni but with a writer: the Exchange of the most derived class decides
// which keys are written and in what order. It is not const because Exchange takes the fields by
// reference for both directions.
void TlwDataSkinControl::SaveToIni(TlwSkinIni& Ini) {
  TlwIniEntryWriter IO(Ini, Name);
  Exchange(IO);
}

// Base keys of every entry. The third argument of IO.Int is the default handed to the entry IO, -1
// here to match the field initializers.
void TlwDataSkinControl::Exchange(TlwEntryIO& IO) {
  IO.Int("pictureindex", PictureIndex, -1);
  IO.Int("maskpictureindex", MaskPictureIndex, -1);
  IO.Rect("skinrect", SkinRect);
}

void TlwDataSkinCustomControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  // One Corners call covers all four points, so their key names are chosen by the entry IO, not
  // here; the tab control makes the same call for its own points.
  IO.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  IO.Rect("clientrect", ClRect);
}

// Not virtual: the scroll bar, up-down, spin edit and list box classes call it by name at the
// place in their key order where the six button rectangles belong.
void TlwSkinUpDownRects::Exchange(TlwEntryIO& IO) {
  IO.Rect("upbuttonrect", UpButtonRect);
  IO.Rect("activeupbuttonrect", ActiveUpButtonRect);
  IO.Rect("downupbuttonrect", DownUpButtonRect);
  IO.Rect("downbuttonrect", DownButtonRect);
  IO.Rect("activedownbuttonrect", ActiveDownButtonRect);
  IO.Rect("downdownbuttonrect", DownDownButtonRect);
}

// Custom-control keys first, then the shared font keys, then the state colours and rectangles; the
// menu button runs this whole list before its own key.
void TlwDataSkinButtonControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  TlwSkinFont::Exchange(IO);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("downfontcolor", DownFontColor);
  IO.Color("disabledfontcolor", DisabledFontColor);
  IO.Rect("activeskinrect", ActiveSkinRect);
  IO.Rect("downskinrect", DownSkinRect);
  IO.Rect("disabledskinrect", DisabledSkinRect);
  // Morphing and MorphKind are exchanged as a pair after the state rectangles; the check-radio
  // control keeps the same pair in the same order.
  IO.Bool("morphing", Morphing);
  IO.MorphKind("morphkind", MorphKind);
}

void TlwDataSkinMenuButtonControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinButtonControl::Exchange(IO);
  // The only key a menu button adds, placed after every button key.
  IO.Rect("trackbuttonrect", TrackButtonRect);
}

// Starts like the button (custom keys, font, active colour) but uses the unenabled key names where
// the button uses disabled ones.
void TlwDataSkinCheckRadioControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  TlwSkinFont::Exchange(IO);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("unenabledfontcolor", UnEnabledFontColor);
  IO.Rect("activeskinrect", ActiveSkinRect);
  IO.Rect("checkimagearea", CheckImageArea);
  IO.Rect("textarea", TextArea);
  IO.Rect("checkimagerect", CheckImageRect);
  IO.Rect("uncheckimagerect", UnCheckImageRect);
  IO.Rect("activecheckimagerect", ActiveCheckImageRect);
  IO.Rect("activeuncheckimagerect", ActiveUnCheckImageRect);
  IO.Rect("unenabledcheckimagerect", UnEnabledCheckImageRect);
  IO.Rect("unenableduncheckimagerect", UnEnabledUnCheckImageRect);
  IO.Bool("morphing", Morphing);
  IO.MorphKind("morphkind", MorphKind);
  // Comes after the morph pair, so framefontcolor is the last key the entry IO sees for this kind.
  IO.Color("framefontcolor", FrameFontColor);
}

void TlwDataSkinPanelControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("captionrect", CaptionRect);
  // Alignment has its own IO call for the TAlignment type; the field starts as taCenter.
  IO.Alignment("alignment", Alignment);
  TlwSkinFont::Exchange(IO);
  // Read after the font keys, with -1 as the default like the other picture indexes.
  IO.Int("bgpictureindex", BGPictureIndex, -1);
  IO.Rect("checkimagerect", CheckImageRect);
  IO.Rect("uncheckimagerect", UnCheckImageRect);
}

// Roll skin rectangles, four roll offsets and roll caption rectangles come first, then a normal,
// active and down rectangle for the close button and for the horizontal and vertical roll and
// restore buttons. Caption and font keys close the list.
void TlwDataSkinExPanelControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("rollhskinrect", RollHSkinRect);
  IO.Rect("rollvskinrect", RollVSkinRect);
  IO.Int("rollleftoffset", RollLeftOffset);
  IO.Int("rollrightoffset", RollRightOffset);
  IO.Int("rolltopoffset", RollTopOffset);
  IO.Int("rollbottomoffset", RollBottomOffset);
  IO.Rect("rollvcaptionrect", RollVCaptionRect);
  IO.Rect("rollhcaptionrect", RollHCaptionRect);
  IO.Rect("closebuttonrect", CloseButtonRect);
  IO.Rect("closebuttonactiverect", CloseButtonActiveRect);
  IO.Rect("closebuttondownrect", CloseButtonDownRect);
  IO.Rect("hrollbuttonrect", HRollButtonRect);
  IO.Rect("hrollbuttonactiverect", HRollButtonActiveRect);
  IO.Rect("hrollbuttondownrect", HRollButtonDownRect);
  IO.Rect("hrestorebuttonrect", HRestoreButtonRect);
  IO.Rect("hrestorebuttonactiverect", HRestoreButtonActiveRect);
  IO.Rect("hrestorebuttondownrect", HRestoreButtonDownRect);
  IO.Rect("vrollbuttonrect", VRollButtonRect);
  IO.Rect("vrollbuttonactiverect", VRollButtonActiveRect);
  IO.Rect("vrollbuttondownrect", VRollButtonDownRect);
  IO.Rect("vrestorebuttonrect", VRestoreButtonRect);
  IO.Rect("vrestorebuttonactiverect", VRestoreButtonActiveRect);
  IO.Rect("vrestorebuttondownrect", VRestoreButtonDownRect);
  IO.Rect("captionrect", CaptionRect);
  TlwSkinFont::Exchange(IO);
}

void TlwDataSkinLabelControl::Exchange(TlwEntryIO& IO) {
  // A label has no keys of its own: custom-control keys followed by the font keys.
  TlwDataSkinCustomControl::Exchange(IO);
  TlwSkinFont::Exchange(IO);
}

void TlwDataSkinStdLabelControl::Exchange(TlwEntryIO& IO) {
  // Starts from the plain base, not the custom control, so a standard label has no corner or
  // clientrect keys.
  TlwDataSkinControl::Exchange(IO);
  TlwSkinFont::Exchange(IO);
  // Passes the same default as the header's initializer for ActiveFontColor.
  IO.Color("activefontcolor", ActiveFontColor, 16711680);
}

void TlwDataSkinGaugeControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("progressarea", ProgressArea);
  IO.Rect("progressrect", ProgressRect);
  // Vertical and the two offsets sit between the progress rectangles and the font keys.
  IO.Bool("vertical", Vertical);
  IO.Int("beginoffset", BeginOffset);
  IO.Int("endoffset", EndOffset);
  TlwSkinFont::Exchange(IO);
  IO.Bool("progresstransparent", ProgressTransparent);
  IO.Color("progresstransparentcolor", ProgressTransparentColor);
}

// A track bar has no font keys; its button transparency flag and colour close the list.
void TlwDataSkinTrackBarControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("trackarea", TrackArea);
  IO.Rect("buttonrect", ButtonRect);
  IO.Rect("activebuttonrect", ActiveButtonRect);
  IO.Bool("vertical", Vertical);
  IO.Bool("buttontransparent", ButtonTransparent);
  IO.Color("buttontransparentcolor", ButtonTransparentColor);
}

// The base load reads the corner and clientrect keys like any custom control; they are then
// overwritten with value-initialized zeros. SaveToIni is not overridden, so it writes the zeroed
// values.
void TlwDataSkinUpDownControl::LoadFromIni(const TlwSkinIni& Ini) {
  TlwDataSkinCustomControl::LoadFromIni(Ini);
  LTPoint = RTPoint = LBPoint = RBPoint = TPoint{};
  ClRect = TRect{};
}

// Custom keys, then the six button rectangles; no font keys.
void TlwDataSkinUpDownControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  TlwSkinUpDownRects::Exchange(IO);
}

// trackarea sits between the custom keys and the shared up/down rectangles; thumb rectangles,
// offsets, glyphs and thumb transparency follow.
void TlwDataSkinScrollBarControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("trackarea", TrackArea);
  TlwSkinUpDownRects::Exchange(IO);
  IO.Rect("thumbrect", ThumbRect);
  IO.Rect("activethumbrect", ActiveThumbRect);
  IO.Rect("downthumbrect", DownThumbRect);
  IO.Int("thumboffset1", ThumbOffset1);
  IO.Int("thumboffset2", ThumbOffset2);
  IO.Rect("glyphrect", GlyphRect);
  IO.Rect("activeglyphrect", ActiveGlyphRect);
  IO.Rect("downglyphrect", DownGlyphRect);
  IO.Bool("thumbtransparent", ThumbTransparent);
  IO.Color("thumbtransparentcolor", ThumbTransparentColor);
}

// The memo runs this whole list before its two background colours, so the edit's key order is also
// the start of every memo section.
void TlwDataSkinEditControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("activeskinrect", ActiveSkinRect);
  TlwSkinFont::Exchange(IO);
  IO.Color("disabledfontcolor", DisabledFontColor);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Rect("buttonrect", ButtonRect);
  IO.Rect("activebuttonrect", ActiveButtonRect);
  IO.Rect("downbuttonrect", DownButtonRect);
  IO.Rect("unenabledbuttonrect", UnEnabledButtonRect);
}

void TlwDataSkinMemoControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinEditControl::Exchange(IO);
  IO.Color("bgcolor", BGColor);
  IO.Color("activebgcolor", ActiveBGColor);
}

// Repeats the edit's opening keys but has no button rectangles of its own; its spin buttons come
// from the shared up/down block at the end.
void TlwDataSkinSpinEditControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("activeskinrect", ActiveSkinRect);
  TlwSkinFont::Exchange(IO);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("disabledfontcolor", DisabledFontColor);
  TlwSkinUpDownRects::Exchange(IO);
}

// The longest list: item rectangles and offsets, the main font, a caption font, the up/down
// rectangles, check button rectangles and three scroll bar entry names.
void TlwDataSkinListBox::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("itemrect", ItemRect);
  IO.Rect("activeitemrect", ActiveItemRect);
  IO.Rect("focusitemrect", FocusItemRect);
  IO.Int("itemleftoffset", ItemLeftOffset);
  IO.Int("itemrightoffset", ItemRightOffset);
  IO.Rect("itemtextrect", ItemTextRect);
  TlwSkinFont::Exchange(IO);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("focusfontcolor", FocusFontColor);
  IO.Rect("captionrect", CaptionRect);
  // IO.Font takes the three key names explicitly, so the caption font does not collide with the
  // fontname, fontstyle and fontheight keys of TlwSkinFont.
  IO.Font("captionfontname", CaptionFontName, "captionfontstyle", CaptionFontStyle,
          "captionfontheight", CaptionFontHeight);
  IO.Color("captionfontcolor", CaptionFontColor);
  TlwSkinUpDownRects::Exchange(IO);
  IO.Rect("checkbuttonrect", CheckButtonRect);
  IO.Rect("activecheckbuttonrect", ActiveCheckButtonRect);
  IO.Rect("downcheckbuttonrect", DownCheckButtonRect);
  // The third argument is the same default text as the field initializer in the header.
  IO.Str("hscrollbarname", HScrollBarName, "hscrollbar");
  IO.Str("vscrollbarname", VScrollBarName, "vscrollbar");
  IO.Str("bothhscrollbarname", BothScrollBarName, "bothhscrollbar");
}

void TlwDataSkinCheckListBox::Exchange(TlwEntryIO& IO) {
  // Keeps every list box key and appends its three check rectangles.
  TlwDataSkinListBox::Exchange(IO);
  IO.Rect("uncheckimagerect", UnCheckImageRect);
  IO.Rect("checkimagerect", CheckImageRect);
  IO.Rect("itemcheckrect", ItemCheckRect);
}

void TlwDataSkinComboBox::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("itemrect", ItemRect);
  IO.Rect("focusitemrect", FocusItemRect);
  IO.Int("itemleftoffset", ItemLeftOffset);
  IO.Int("itemrightoffset", ItemRightOffset);
  IO.Rect("itemtextrect", ItemTextRect);
  TlwSkinFont::Exchange(IO);
  IO.Color("focusfontcolor", FocusFontColor);
  IO.Rect("buttonrect", ButtonRect);
  IO.Rect("activebuttonrect", ActiveButtonRect);
  IO.Rect("downbuttonrect", DownButtonRect);
  IO.Rect("unenabledbuttonrect", UnEnabledButtonRect);
  // No default text is passed here, unlike the list box's scroll bar names; the field starts
  // empty.
  IO.Str("listboxname", ListBoxName);
}

void TlwDataSkinScrollBoxControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Int("bgpictureindex", BGPictureIndex, -1);
}

void TlwDataSkinControlBar::Exchange(TlwEntryIO& IO) {
  TlwDataSkinCustomControl::Exchange(IO);
  IO.Rect("itemrect", ItemRect);
  IO.Int("bgpictureindex", BGPictureIndex, -1);
}

// Starts from the plain base, so the tab control owns its corner points and ClRect. clientrect and
// the corners come after the tab rectangles, not straight after the base keys as in the custom
// control.
void TlwDataSkinTabControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  IO.Rect("tabrect", TabRect);
  IO.Rect("activetabrect", ActiveTabRect);
  IO.Rect("focustabrect", FocusTabRect);
  IO.Rect("mouseintabrect", MouseInTabRect);
  IO.Rect("clientrect", ClRect);
  IO.Rect("tabsbgrect", TabsBGRect);
  IO.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  IO.Int("tableftoffset", TabLeftOffset);
  IO.Int("tabrightoffset", TabRightOffset);
  TlwSkinFont::Exchange(IO);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("focusfontcolor", FocusFontColor);
  IO.Color("mouseinfontcolor", MouseInFontColor);
  IO.Str("updown", UpDown);
  IO.Int("bgpictureindex", BGPictureIndex, -1);
}

void TlwDataSkinGridControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  IO.Rect("fixedcellrect", FixedCellRect);
  IO.Rect("selectcellrect", SelectCellRect);
  IO.Rect("focuscellrect", FocusCellRect);
  IO.Int("fixedcellleftoffset", FixedCellLeftOffset);
  IO.Int("fixedcellrightoffset", FixedCellRightOffset);
  IO.Rect("fixedcelltextrect", FixedCellTextRect);
  IO.Int("cellleftoffset", CellLeftOffset);
  IO.Int("cellrightoffset", CellRightOffset);
  IO.Rect("celltextrect", CellTextRect);
  IO.Color("linescolor", LinesColor);
  IO.Color("bgcolor", BGColor);
  TlwSkinFont::Exchange(IO);
  IO.Color("selectfontcolor", SelectFontColor);
  IO.Color("focusfontcolor", FocusFontColor);
  // A second font under fixed-prefixed keys for the fixed cells, after the main font and its
  // select and focus colours.
  IO.Font("fixedfontname", FixedFontName, "fixedfontstyle", FixedFontStyle, "fixedfontheight",
          FixedFontHeight);
  IO.Color("fixedfontcolor", FixedFontColor);
}

void TlwDataSkinMainMenuBar::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  IO.Rect("itemsrect", ItemsRect);
  // The five names are kept as text only; nothing here resolves them to entries.
  IO.Str("menubaritem", MenuBarItem);
  IO.Str("closebutton", CloseButton);
  IO.Str("maxbutton", MaxButton);
  IO.Str("minbutton", MinButton);
  IO.Str("sysmenubutton", SysMenuButton);
  IO.Color("trackmarkcolor", TrackMarkColor);
  IO.Color("trackmarkactivecolor", TrackMarkActiveColor);
}

void TlwDataSkinFontBGControl::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  TlwSkinFont::Exchange(IO);
  IO.Color("bgcolor", BGColor);
}

void TlwDataSkinBevel::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  IO.Color("lightcolor", LightColor);
  IO.Color("darkcolor", DarkColor);
}

// Separate horizontal and vertical ruler and thumb rectangles, then edge size and colours; no font
// keys.
void TlwDataSkinSlider::Exchange(TlwEntryIO& IO) {
  TlwDataSkinControl::Exchange(IO);
  IO.Rect("hrulerrect", HRulerRect);
  IO.Rect("hthumbrect", HThumbRect);
  IO.Rect("vrulerrect", VRulerRect);
  IO.Rect("vthumbrect", VThumbRect);
  IO.Int("edgesize", EdgeSize);
  IO.Color("bgcolor", BGColor);
  IO.Color("pointscolor", PointsColor);
}

namespace {
using TCreator = std::function<std::unique_ptr<TlwDataSkinControl>(const std::string&)>;

// Builds one map element: the kind text and a capture-free lambda that makes a T with the given
// entry name. The return type is the map's value_type, so the braced list below can use it
// directly, and T must derive from TlwDataSkinControl for the unique_ptr to convert.
template <typename T>
std::pair<const std::string, TCreator> Kind(const char* Text) {
  return {Text, [](const std::string& Name) { return std::make_unique<T>(Name); }};
}
}  // namespace

// Looks the kind text up in a table built once on the first call, as a function-local static; the
// match is exact and case-sensitive. An unknown kind gives nullptr, which ParseDefinition skips.
// The entry comes back unloaded, and the caller runs LoadFromIni.
std::unique_ptr<TlwDataSkinControl> lwCreateControlEntry(const std::string& KindText,
                                                         const std::string& Name) {
  // Each key equals the Kind() string of its class, so the Name:Kind text written by
  // DefinitionText recreates the same class. TlwDataSkinFontBGControl is absent: it has no Kind
  // override, so it cannot be built, and only its three subclasses are listed.
  static const std::unordered_map<std::string, TCreator> Kinds = {
      Kind<TlwDataSkinButtonControl>("button"),
      Kind<TlwDataSkinMenuButtonControl>("menubutton"),
      Kind<TlwDataSkinCheckRadioControl>("checkradio"),
      Kind<TlwDataSkinPanelControl>("panel"),
      Kind<TlwDataSkinExPanelControl>("expanel"),
      Kind<TlwDataSkinLabelControl>("label"),
      Kind<TlwDataSkinStdLabelControl>("stdlabel"),
      Kind<TlwDataSkinGaugeControl>("gauge"),
      Kind<TlwDataSkinTrackBarControl>("trackbar"),
      Kind<TlwDataSkinSplitterControl>("splitter"),
      Kind<TlwDataSkinUpDownControl>("updown"),
      Kind<TlwDataSkinScrollBarControl>("scrollbar"),
      Kind<TlwDataSkinEditControl>("edit"),
      Kind<TlwDataSkinMemoControl>("memo"),
      Kind<TlwDataSkinSpinEditControl>("spinedit"),
      Kind<TlwDataSkinListBox>("listbox"),
      Kind<TlwDataSkinCheckListBox>("checklistbox"),
      Kind<TlwDataSkinComboBox>("combobox"),
      Kind<TlwDataSkinScrollBoxControl>("scrollbox"),
      Kind<TlwDataSkinControlBar>("controlbar"),
      Kind<TlwDataSkinTabControl>("tab"),
      Kind<TlwDataSkinGridControl>("grid"),
      Kind<TlwDataSkinMainMenuBar>("mainmenubar"),
      Kind<TlwDataSkinTreeView>("treeview"),
      Kind<TlwDataSkinListView>("listview"),
      Kind<TlwDataSkinRichEdit>("richedit"),
      Kind<TlwDataSkinBevel>("bevel"),
      Kind<TlwDataSkinSlider>("slider"),
  };
  auto It = Kinds.find(KindText);
  // Each hit runs the stored lambda and makes a fresh object, so two lines with the same kind give
  // two independent entries.
  return It == Kinds.end() ? nullptr : It->second(Name);
}
