/*
 * Defines how each skin record is read from and written to an ini-style skin definition. Each
 * class has one Exchange method that takes a TlwEntryIO, which is either a reader or a writer, so
 * one list of keys serves both loading and saving. LoadFromIni and SaveToIni bind that IO object
 * to the record's section and then call the virtual Exchange. A derived Exchange calls its base
 * first, so base keys always come before the subclass keys. lwCreateObjectEntry turns the kind
 * text of a SKINOBJECTS list into the matching entry class.
 */
#include "skin/lwSkinObjects.h"

namespace {
// The four edge-stretch flags shared by the popup and hint frames. They are passed by reference,
// so the same call fills them on load and writes them on save.
void Stretches(TlwEntryIO& IO, bool& Top, bool& Left, bool& Right, bool& Bottom) {
  IO.Bool("topstretch", Top);
  IO.Bool("leftstretch", Left);
  IO.Bool("rightstretch", Right);
  IO.Bool("bottomstretch", Bottom);
}
}  // namespace

void TlwDataSkinPopupWindow::Exchange(TlwEntryIO& IO) {
  // The -1 default matches the field's initializer, which the header reads as no skinned frame.
  IO.Int("windowpictureindex", WindowPictureIndex, -1);
  IO.Int("maskpictureindex", MaskPictureIndex, -1);
  IO.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  IO.Rect("itemsrect", ItemsRect);
  IO.Color("scrollmarkercolor", ScrollMarkerColor);
  IO.Color("scrollmarkeractivecolor", ScrollMarkerActiveColor);
  // Stretch flags go last, after the frame geometry and colours.
  Stretches(IO, TopStretch, LeftStretch, RightStretch, BottomStretch);
}

void TlwDataSkinHintWindow::Exchange(TlwEntryIO& IO) {
  IO.Int("windowpictureindex", WindowPictureIndex, -1);
  IO.Int("maskpictureindex", MaskPictureIndex, -1);
  IO.Corners(LTPoint, RTPoint, LBPoint, RBPoint);
  IO.Rect("clientrect", ClRect);
  IO.Font("fontname", FontName, "fontstyle", FontStyle, "fontheight", FontHeight);
  IO.Color("fontcolor", FontColor);
  Stretches(IO, TopStretch, LeftStretch, RightStretch, BottomStretch);
}

// The reader is bound to the section named by Name. The virtual Exchange then picks the key set of
// the most derived class.
void TlwDataSkinObject::LoadFromIni(const TlwSkinIni& Ini) {
  TlwIniEntryReader IO(Ini, Name);
  Exchange(IO);
}

// Mirrors LoadFromIni with a writer, so a saved entry has exactly the keys a load would read.
void TlwDataSkinObject::SaveToIni(TlwSkinIni& Ini) {
  TlwIniEntryWriter IO(Ini, Name);
  Exchange(IO);
}

// Keys every form-object entry shares. Subclasses call this first, then add their own keys.
void TlwDataSkinObject::Exchange(TlwEntryIO& IO) {
  IO.Str("hint", Hint);
  IO.Bool("skinrectinapicture", SkinRectInAPicture);
  IO.Rect("skinrect", SkinRect);
  IO.Rect("activeskinrect", ActiveSkinRect);
  IO.Int("activepictureindex", ActivePictureIndex, -1);
  IO.Rect("inactiveskinrect", InActiveSkinRect);
  IO.Bool("morphing", Morphing);
  IO.MorphKind("morphkind", MorphKind);
}

// Chained Exchange means a stdbutton, and through it a mainmenubarbutton, also gets these button
// keys and the base keys.
void TlwDataSkinButton::Exchange(TlwEntryIO& IO) {
  TlwDataSkinObject::Exchange(IO);
  IO.Rect("downrect", DownRect);
  IO.Rect("disableskinrsect", DisableSkinRect);
}

void TlwDataSkinStdButton::Exchange(TlwEntryIO& IO) {
  TlwDataSkinButton::Exchange(IO);
  IO.Command("command", Command);
  IO.Rect("restorerect", RestoreRect);
  IO.Rect("restoreactiverect", RestoreActiveRect);
  IO.Rect("restoredownrect", RestoreDownRect);
  IO.Rect("restoreinactiverect", RestoreInActiveRect);
}

// The base load runs the full Exchange first. After that, a "morphing" key in the skin is
// overridden to false for animations.
void TlwDataSkinAnimate::LoadFromIni(const TlwSkinIni& Ini) {
  TlwDataSkinObject::LoadFromIni(Ini);
  Morphing = false;
  // The frame count divides the picture and the interval paces a timer: neither may be zero
  // or negative.
  if (CountFrames < 1) CountFrames = 1;
  // The clamps only run on load, not on save. For example, countframes=0 becomes 1 and
  // timerinterval=-5 becomes 50.
  if (TimerInterval < 1) TimerInterval = 50;
}

void TlwDataSkinAnimate::Exchange(TlwEntryIO& IO) {
  TlwDataSkinObject::Exchange(IO);
  IO.Int("countframes", CountFrames, 1);
  IO.Bool("cycle", Cycle);
  IO.Bool("buttonstyle", ButtonStyle);
  IO.Int("timerinterval", TimerInterval, 50);
  IO.Command("command", Command);
}

// Popup menu item entry: base keys, then divider geometry, item offsets, font and colours, and the
// text rectangle.
void TlwDataSkinMenuItem::Exchange(TlwEntryIO& IO) {
  TlwDataSkinObject::Exchange(IO);
  IO.Rect("dividerrect", DividerRect);
  IO.Int("dividerleftoffset", DividerLeftOffset);
  IO.Int("dividerrightoffset", DividerRightOffset);
  IO.Int("itemleftoffset", ItemLeftOffset);
  IO.Int("itemrightoffset", ItemRightOffset);
  IO.Str("fontname", FontName, "Arial");
  IO.Int("fontheight", FontHeight, 14);
  IO.FontStyle("fontstyle", FontStyle);
  IO.Color("unenabledfontcolor", UnEnabledFontColor);
  IO.Color("fontcolor", FontColor);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Rect("textrect", TextRect);
}

// Shares the menu-item font keys, but adds a pressed-state rect and font colour ("downrect",
// "downfontcolor").
void TlwDataSkinMainMenuItem::Exchange(TlwEntryIO& IO) {
  TlwDataSkinObject::Exchange(IO);
  IO.Rect("downrect", DownRect);
  IO.Str("fontname", FontName, "Arial");
  IO.Int("fontheight", FontHeight, 14);
  IO.FontStyle("fontstyle", FontStyle);
  IO.Color("fontcolor", FontColor);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("downfontcolor", DownFontColor);
  IO.Color("unenabledfontColor", UnEnabledFontColor);
  IO.Rect("textrect", TextRect);
  IO.Int("itemleftoffset", ItemLeftOffset);
  IO.Int("itemrightoffset", ItemRightOffset);
}

// Caption entry: font and shadow settings, alignment, and a separate frame with its own offsets
// and text rectangle.
void TlwDataSkinCaption::Exchange(TlwEntryIO& IO) {
  TlwDataSkinObject::Exchange(IO);
  IO.Str("fontname", FontName, "Arial");
  IO.Int("fontheight", FontHeight, 14);
  IO.FontStyle("fontstyle", FontStyle);
  IO.Color("fontcolor", FontColor);
  IO.Color("activefontcolor", ActiveFontColor);
  IO.Color("shadowcolor", ShadowColor);
  IO.Color("activeshadowcolor", ActiveShadowColor);
  IO.Bool("shadow", Shadow);
  IO.Alignment("alignment", Alignment);
  IO.Rect("textrect", TextRect);
  IO.Rect("framerect", FrameRect);
  IO.Rect("activeframerect", ActiveFrameRect);
  IO.Int("frameleftoffset", FrameLeftOffset);
  IO.Int("framerightoffset", FrameRightOffset);
  IO.Rect("frametextrect", FrameTextRect);
}

// Plain case-sensitive matching of the kind text. Each kind string equals the Kind() of the class
// it creates, so a saved list names each kind the same way this function reads it. Any other text,
// including an empty one, returns null.
std::unique_ptr<TlwDataSkinObject> lwCreateObjectEntry(const std::string& Kind,
                                                       const std::string& Name) {
  if (Kind == "userobject") return std::make_unique<TlwDataUserObject>(Name);
  if (Kind == "button") return std::make_unique<TlwDataSkinButton>(Name);
  if (Kind == "stdbutton") return std::make_unique<TlwDataSkinStdButton>(Name);
  if (Kind == "mainmenubarbutton") return std::make_unique<TlwDataSkinMainMenuBarButton>(Name);
  if (Kind == "animate") return std::make_unique<TlwDataSkinAnimate>(Name);
  if (Kind == "menuitem") return std::make_unique<TlwDataSkinMenuItem>(Name);
  if (Kind == "mainmenubaritem") return std::make_unique<TlwDataSkinMainMenuBarItem>(Name);
  if (Kind == "caption") return std::make_unique<TlwDataSkinCaption>(Name);
  return nullptr;
}
