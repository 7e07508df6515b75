/*
 * Links forms and their skinned controls to a skin data. lwFormSkinData finds the skin data a form
 * uses by climbing its owners, falling back to the main form. lwSkinBitmap turns skin pictures
 * into device bitmaps kept in the skin data's load cache, which is created on first request and
 * dropped on each reset. lwBindFormToSkin installs a hook that runs the release walk on
 * BEFORE_CHANGE, the apply walk on CHANGE and the strings walk on STRINGS_CHANGE. Each walk
 * touches only controls bound to the skin data carried in WPARAM.
 */
#include "skin/lwSkinForms_win.h"

#include <unordered_map>

#include "skin/lwEffects_win.h"
#include "skin/lwSkinBitmap_win.h"
#include "ui/WinHandles.h"

namespace {

// The device bitmaps of one load, keyed by the picture they were made from (the pictures do
// not move until the skin is reset, which drops this cache with them).
class TBitmapCache : public TlwSkinData::TLoadCache {
 public:
  // operator[] creates an empty slot for each new picture, and lwSkinBitmap fills it; the map is
  // keyed by the picture's address, not its contents.
  std::unordered_map<const TlwPixelBuffer*, UniqueBitmap> Bitmaps;
};

// Only components the form owns directly are scanned, and the first match wins, so of two skin
// datas the one earlier in the component list is used.
TlwSkinData* OwnedSkinData(const TComponent* Owner) {
  for (int i = 0; i < Owner->ComponentCount(); ++i)
    if (auto* SD = dynamic_cast<TlwSkinData*>(Owner->Components(i))) return SD;
  return nullptr;
}

template <class F>
void Walk(TWinControl& Root, TlwSkinData* Carried, F Fn) {
  for (int i = 0; i < Root.ControlCount(); ++i) {
    TControl* C = Root.Controls(i);
    if (auto* S = dynamic_cast<IlwSkinnable*>(C))
      if (!Carried || S->ActiveSkinData() == Carried) Fn(*S);
    if (auto* W = dynamic_cast<TWinControl*>(C)) Walk(*W, Carried, Fn);
  }
}

}  // namespace

TlwSkinData* lwFormSkinData(const TForm* Form) {
  // Owners that are not forms are skipped, but the climb goes on past them.
  for (const TComponent* C = Form; C; C = C->Owner())
    if (dynamic_cast<const TForm*>(C))
      if (TlwSkinData* SD = OwnedSkinData(C)) return SD;
  if (Application && Application->MainForm()) return OwnedSkinData(Application->MainForm());
  return nullptr;
}

TlwSkinData* lwControlSkinData(const TControl* Control) {
  if (!Control) return nullptr;
  const TForm* Form = dynamic_cast<const TForm*>(Control);
  // A control with no parent form passes null, which skips the climb and yields the main form's
  // skin data.
  return lwFormSkinData(Form ? Form : Control->GetParentForm());
}

HBITMAP lwSkinBitmap(TlwSkinData& SD, const TlwPixelBuffer& Picture) {
  if (Picture.Empty()) return nullptr;
  auto* Cache = dynamic_cast<TBitmapCache*>(SD.LoadCache());
  // The cast also fails when some other kind of load cache is installed; that cache is then
  // replaced and dropped.
  if (!Cache) {
    SD.SetLoadCache(std::make_unique<TBitmapCache>());
    Cache = static_cast<TBitmapCache*>(SD.LoadCache());
  }
  UniqueBitmap& Slot = Cache->Bitmaps[&Picture];
  // A slot stays filled until the cache goes, so a picture is converted once per load however
  // often it is painted.
  if (!Slot) Slot.Reset(lwCreateBitmap(Picture));
  return Slot.Get();
}

size_t lwSkinBitmapCount(const TlwSkinData& SD) {
  const auto* Cache = dynamic_cast<const TBitmapCache*>(SD.LoadCache());
  return Cache ? Cache->Bitmaps.size() : 0;
}

void lwSkinWalk(TWinControl& Root, TlwSkinData* Carried, bool Apply) {
  Walk(Root, Carried, [Apply](IlwSkinnable& S) {
    if (Apply) S.ApplySkin();
    else S.ReleaseSkin();
  });
}

void lwSkinStringsWalk(TWinControl& Root, TlwSkinData* Carried) {
  Walk(Root, Carried, [](IlwSkinnable& S) { S.SkinStringsChanged(); });
}

void lwBindFormToSkin(TForm& Form) {
  Form.AddMessageHook([&Form](TMessage& M) {
    // The sink sends the skin data as WPARAM, so controls bound to another skin data ignore its
    // messages.
    auto* Carried = reinterpret_cast<TlwSkinData*>(M.WParam);
    switch (M.Msg) {
      case MSG_SKIN_BEFORE_CHANGE: lwSkinWalk(Form, Carried, false); break;
      case MSG_SKIN_CHANGE: lwSkinWalk(Form, Carried, true); break;
      case MSG_SKIN_STRINGS_CHANGE: lwSkinStringsWalk(Form, Carried); break;
      default: break;
    }
    return false;  // the form's frame sees the messages too
  });
  // Applies the current skin at once, so a form built after a load does not wait for the next
  // CHANGE message.
  TlwSkinData* SD = lwFormSkinData(&Form);
  if (SD && !SD->IsEmpty()) lwSkinWalk(Form, SD, true);
}

void lwDrawSkinLayout(HDC DC, TlwSkinData& SD, const TlwPixelBuffer& Picture, const TlwLayout& Layout, int X,
                      int Y) {
  HBITMAP Bitmap = lwSkinBitmap(SD, Picture);
  // The bitmap is requested even without a DC, so the cache entry is made either way.
  if (!DC || !Bitmap) return;
  UniqueDC Source(CreateCompatibleDC(DC));
  if (!Source) return;
  // Sel is declared after Source, so it is destroyed before the memory DC.
  SelectGuard Sel(Source.Get(), Bitmap);
  lwDrawLayout(DC, X, Y, Source.Get(), Picture.Width, Picture.Height, Layout);
}
