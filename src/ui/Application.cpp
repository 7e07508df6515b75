/*
 * Runs the program's message loop and holds the application-wide state: the registered forms, the
 * main form, the form-creation hooks and a hidden message-only window whose procedure fires TTimer
 * objects. Run shows the main form and pumps messages through HandleMessage until WM_QUIT or
 * Terminate sets FTerminated, then destroys the owned components. Each message goes through
 * ProcessMessage, which lets the hint hook, the message filter and OnMessage see it, then offers
 * key presses to the form's key preview and dialog-key handling before translating and
 * dispatching. Exceptions from timers and message handling end in HandleException, which prefers
 * OnException, then a message answerer, then a message box.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "ui/ExtCtrls.h"
#include "ui/Forms.h"

TApplication* Application = new TApplication(nullptr);

// Rethrowing is the only way to reach the stored exception's what(); a null pointer or a non-std
// exception gives the fixed text.
std::string ExceptionMessage(const std::exception_ptr& E) {
  if (!E) return "Unknown exception";
  try {
    std::rethrow_exception(E);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  if (FUtility) DestroyWindow(FUtility);
}

void TApplication::Initialize() {
  // Guarded so repeated calls do nothing; Run calls it again even when the program already has.
  if (FInitialized) return;
  FInitialized = true;
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES |
                                           ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  ZintWindowClass();
  UtilityWindow();
}

namespace {
LRESULT CALLBACK UtilityProc(HWND Wnd, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg == WM_TIMER) {
    // WM_TIMER's wParam is the timer id, mapped back to its object here; an id with no timer is
    // dropped. A timer's exception is caught so it never leaves the window procedure.
    TTimer* t = TTimer::FindTimer(static_cast<UINT_PTR>(W));
    if (t) {
      try {
        t->Timer();
      } catch (...) {
        if (Application) Application->HandleException(t);
      }
    }
    return 0;
  }
  return DefWindowProcA(Wnd, Msg, W, L);
}
}  // namespace

HWND TApplication::UtilityWindow() {
  // Made once, on first use, as a message-only window (HWND_MESSAGE parent): never shown, it only
  // receives messages such as WM_TIMER. If creation fails FUtility stays null and the next call
  // tries again.
  if (!FUtility) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = UtilityProc;
    wc.hInstance = ZintInstance();
    wc.lpszClassName = "ZintUtility";
    RegisterClassExA(&wc);
    FUtility = CreateWindowExA(0, "ZintUtility", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ZintInstance(), nullptr);
  }
  return FUtility;
}

void TApplication::RegisterForm(TForm* F) { FForms.push_back(F); }

int TApplication::AddFormCreateHook(TFormCreateHook Hook) {
  FFormCreateHooks.emplace_back(FNextFormCreateHook, std::move(Hook));
  // Ids only grow, so an id once removed is not handed out again.
  return FNextFormCreateHook++;
}

void TApplication::RemoveFormCreateHook(int Id) {
  std::erase_if(FFormCreateHooks, [Id](const auto& H) { return H.first == Id; });
}

void TApplication::FormCreated(TForm& Form) {
  // Because the loop runs over this copy, a hook may add or remove hooks, itself included; one
  // removed during the loop still runs this time.
  const auto Hooks = FFormCreateHooks;  // a hook may remove itself
  for (const auto& H : Hooks) H.second(Form);
}

void TApplication::UnregisterForm(TForm* F) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), F), FForms.end());
  if (FMainForm == F) FMainForm = nullptr;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Covers a main form destroyed through the free-notification path rather than through
  // UnregisterForm.
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

TForm* TApplication::ActiveForm() const {
  HWND a = GetActiveWindow();
  for (TForm* f : FForms)
    if (f->HandleAllocated() && f->Handle() == a) return f;
  return nullptr;
}

std::string TApplication::ExeName() const {
  char buf[MAX_PATH * 2];
  // A path longer than the buffer comes back cut short; on failure n is 0 and the result is empty.
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  return std::string(buf, n);
}

void TApplication::Run() {
  Initialize();
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
  DestroyComponents();
}

void TApplication::HandleMessage() {
  MSG m;
  // GetMessage returns 0 for WM_QUIT, which ends the loop in Run, and -1 on error, where the
  // message is skipped.
  BOOL r = GetMessageA(&m, nullptr, 0, 0);
  if (r == 0) {
    FTerminated = true;
    return;
  }
  if (r < 0) return;
  ProcessMessage(m);
}

void TApplication::ProcessMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    // A WM_QUIT taken from the queue here is consumed, so FTerminated is the only thing that tells
    // Run's loop to stop.
    if (m.message == WM_QUIT) {
      FTerminated = true;
      return;
    }
    ProcessMessage(m);
  }
}

void TApplication::ProcessMessage(MSG& Msg) {
  bool handled = false;
  try {
    // The hint hook sees every message; the filter can claim it, and OnMessage sees only what the
    // filter left.
    if (HintHook) HintHook(Msg);
    if (MessageFilter && MessageFilter(Msg)) handled = true;
    if (!handled && OnMessage) OnMessage(Msg, handled);
    if (!handled && Msg.message == WM_KEYDOWN) {
      TWinControl* target = TWinControl::FindControl(Msg.hwnd);
      TForm* form = target ? target->GetParentForm() : nullptr;
      if (form) {
        WORD key = static_cast<WORD>(Msg.wParam);
        TShiftState shift = KeyboardShiftState();
        // KeyPreview gives the form's OnKeyDown the first look at keys aimed at its controls;
        // setting the key to 0 swallows it, any other change is written back to wParam so the
        // control receives the new key.
        if (form->KeyPreview && form != target && form->OnKeyDown) {
          form->OnKeyDown(form, key, shift);
          if (key == 0) handled = true;
          Msg.wParam = key;
        }
        if (!handled && (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)) {
          // A control that asks for the key through WM_GETDLGCODE keeps it; otherwise the form's
          // DialogKey may take it.
          LRESULT code = SendMessageA(Msg.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&Msg));
          bool wanted = (code & DLGC_WANTALLKEYS) || (key == VK_TAB && (code & DLGC_WANTTAB)) ||
                        (code & DLGC_WANTMESSAGE);
          if (!wanted && form->DialogKey(key, shift)) handled = true;
        }
      }
    } else if (!handled && Msg.message == WM_SYSCHAR) {
      // Alt and a character: the control whose caption marks it, as a dialog does.
      TWinControl* target = TWinControl::FindControl(Msg.hwnd);
      TForm* form = target ? target->GetParentForm() : nullptr;
      if (form && form->Enabled() && form->DialogChar(static_cast<char>(Msg.wParam))) handled = true;
    }
  } catch (...) {
    HandleException(this);
    // A failing hook or handler marks the message handled, so it is not dispatched afterwards.
    handled = true;
  }
  if (handled) return;
  TranslateMessage(&Msg);
  DispatchMessageA(&Msg);
}

void TApplication::Terminate() {
  FTerminated = true;
  // Both the flag and WM_QUIT, so the loop stops whether it waits in GetMessage or runs through
  // ProcessMessages.
  PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender) {
  // Meant to be called inside a catch block; outside one the pointer is null and the text shown is
  // "Unknown exception".
  std::exception_ptr e = std::current_exception();
  try {
    if (OnException) {
      OnException(Sender, e);
      return;
    }
    ShowException(e);
  } catch (...) {
    // The handler itself failed: there is nobody left to tell.
  }
}

void TApplication::ShowException(const std::exception_ptr& E) {
  std::string text = ExceptionMessage(E);
  // When an answerer is set it replaces the message box entirely.
  if (AnswerMessage(text, Title, 1, 4)) return;
  TForm* active = ActiveForm();
  HWND owner = active && active->HandleAllocated() ? active->Handle() : nullptr;
  MessageBoxA(owner, text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

std::optional<int> TApplication::AnswerMessage(const std::string& Text, const std::string& Caption,
                                               int Kind, int Buttons) const {
  // A copy: the answerer may replace itself.
  const TMessageAnswerer answerer = MessageAnswerer;
  if (!answerer) return std::nullopt;
  return answerer(Text, Caption, Kind, Buttons);
}
