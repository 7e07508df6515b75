// Where forms and their skinned controls meet the skin: which skin data a form draws with, the
// pictures of a skin as device bitmaps, and the walk over a form's controls that the skin
// messages run.
#pragma once

#include <windows.h>

#include <cstddef>

#include "skin/lwEffects.h"
#include "skin/lwSkinData.h"
#include "ui/Forms.h"

// Implemented by every skinned control, so that a form can walk its controls.
class IlwSkinnable {
 public:
  virtual ~IlwSkinnable() = default;
  // The skin data the control was given, or null.
  virtual TlwSkinData* SkinData() const = 0;
  // The skin data it draws with: its own, else its form's (lwFormSkinData); may be null.
  virtual TlwSkinData* ActiveSkinData() const = 0;
  // Looks the entry up again, takes the skin's size and repaints.
  virtual void ApplySkin() = 0;
  // Forgets the entry of a skin that is about to be replaced.
  virtual void ReleaseSkin() = 0;
  // The skin's interface strings changed.
  virtual void SkinStringsChanged() {}
};

// The skin data a form and its controls use when they were given none: the first skin data
// component the form owns, else that of the form that owns it (and so on), else the
// application's main form's. Every form's frame and controls thus share the main window's
// skin unless told otherwise. Null when there is none; borrowed.
TlwSkinData* lwFormSkinData(const TForm* Form);

// The skin data a control draws with when it has none of its own: its form's.
TlwSkinData* lwControlSkinData(const TControl* Control);

// A picture of SD (one of its ActivePictures, MainPicture, InactivePicture or MaskPicture) as a
// device bitmap, made on first use after each load and kept by SD until the skin changes, so
// painting never copies a picture. Null for an empty picture. Borrowed: do not delete, do not
// keep across a skin change.
HBITMAP lwSkinBitmap(TlwSkinData& SD, const TlwPixelBuffer& Picture);
// Draws a layout of one of SD's pictures on DC with its top-left corner at (X, Y), from the
// picture's device bitmap kept by SD.
void lwDrawSkinLayout(HDC DC, TlwSkinData& SD, const TlwPixelBuffer& Picture, const TlwLayout& Layout, int X = 0,
                      int Y = 0);
// How many device bitmaps SD holds for its current load.
size_t lwSkinBitmapCount(const TlwSkinData& SD);

// Walks Root's controls depth-first (a control, then its children in order) and tells each
// skinned control whose active skin data is Carried (or every one when Carried is null) to
// release (Apply false) or apply (Apply true) its skin. Controls bound to another skin data
// are left alone.
void lwSkinWalk(TWinControl& Root, TlwSkinData* Carried, bool Apply);
// The same walk for a strings change.
void lwSkinStringsWalk(TWinControl& Root, TlwSkinData* Carried);

// Makes Form answer the skin messages (release before a change, apply on a change, strings on
// a strings change) and applies the current skin to its controls at once when it has one.
// Installed for every new form by lwInstallSkinMessageSink.
void lwBindFormToSkin(TForm& Form);
