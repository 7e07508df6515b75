#include "skin/lwSkinData_win.h"

#include "skin/lwSkinForms_win.h"
#include "ui/Forms.h"

void lwInstallSkinMessageSink() {
  // Every form made from now on answers the skin messages and starts with the current skin.
  static int FormHook = 0;
  if (Application && !FormHook)
    FormHook = Application->AddFormCreateHook([](TForm& Form) { lwBindFormToSkin(Form); });
  TlwSkinData::SetDefaultMessageSink([](TlwSkinData& SD, unsigned Msg) {
    if (!Application) return;
    std::vector<void*> Forms;
    for (int i = 0; i < Application->FormCount(); ++i) Forms.push_back(Application->Forms(i));
    lwBroadcastInOrder(dynamic_cast<TForm*>(SD.Owner()), Forms, [&SD, Msg](void* Target) {
      TForm* Form = static_cast<TForm*>(Target);
      // Sending to Handle() would create the window of a form still being built: a form
      // without a window gets the message straight through its hooks and handlers, so a
      // hidden form is not left bound to the old skin.
      if (Form->HandleAllocated())
        SendMessageA(Form->Handle(), Msg, reinterpret_cast<WPARAM>(&SD), 1000);
      else
        Form->Perform(Msg, reinterpret_cast<WPARAM>(&SD), 1000);
    });
  });
}

bool lwReadPackedSkinResource(TlwCompressedStoredSkin& Stored, const char* Name, HMODULE Module) {
  Stored.SetCompressedData({});
  if (!Module) Module = GetModuleHandleA(nullptr);
  HRSRC Info = FindResourceA(Module, Name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!Info) return false;
  HGLOBAL Loaded = LoadResource(Module, Info);
  const void* Bytes = Loaded ? LockResource(Loaded) : nullptr;
  if (!Bytes) return false;
  // Resource memory lives as long as the module: no unlocking or freeing needed.
  Stored.ReadPackedSkinData(static_cast<const uint8_t*>(Bytes), SizeofResource(Module, Info));
  return true;
}
