#include "skin/lwSkinData_win.h"

#include "ui/Forms.h"

void lwInstallSkinMessageSink() {
  TlwSkinData::SetDefaultMessageSink([](TlwSkinData& SD, unsigned Msg) {
    if (!Application) return;
    std::vector<void*> Forms;
    for (int i = 0; i < Application->FormCount(); ++i) Forms.push_back(Application->Forms(i));
    lwBroadcastInOrder(dynamic_cast<TForm*>(SD.Owner()), Forms, [&SD, Msg](void* Target) {
      TForm* Form = static_cast<TForm*>(Target);
      // Sending to Handle() would create the window of a form still being built.
      if (Form->HandleAllocated())
        SendMessageA(Form->Handle(), Msg, reinterpret_cast<WPARAM>(&SD), 1000);
    });
  });
}
