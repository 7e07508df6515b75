// Top-level windows (TForm) and the application object (TApplication).
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ui/Controls.h"

enum TPosition { poDesigned, poDefault, poScreenCenter, poMainFormCenter, poOwnerFormCenter };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderIcons = unsigned;
constexpr TBorderIcons biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8;
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// A top-level window. A derived form's constructor runs its window description
// (creates its controls with the form as owner and sets their properties; the
// form is in the loading state meanwhile, so layout waits) and ends with
// FinishCreate(), which ends loading, lays the controls out and fires OnCreate.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  TPosition Position = poDesigned;
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle V);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons V);
  // A component that draws the frame itself (the skinned frame): the window loses the
  // platform's caption, frame and caption-button styles, and Insets (left, top, right, bottom
  // of the frame around the client area) stand for the platform's frame in client-size
  // sums. The client size is kept when the frame changes.
  void SetCustomFrame(bool On, const TRect& Insets = {});
  bool CustomFrame() const { return FCustomFrame; }
  const TRect& CustomFrameInsets() const { return FCustomInsets; }
  bool KeyPreview = false;
  TWindowState WindowState = wsNormal;

  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientWidth(int V) override;
  void SetClientHeight(int V) override;

  void SetVisible(bool V) override;
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Disables the thread's other top-level windows, shows the form and runs a
  // message loop until ModalResult is not mrNone; returns it. With the
  // application's ModalAnswerer set, the answerer decides instead of a loop.
  int ShowModal();
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int V) { FModalResult = V; }
  bool Modal() const { return FInModal; }
  // OnCloseQuery, then OnClose; a modal form gets mrCancel, the main form ends
  // the application, others hide (or are freed with caFree).
  void Close();
  // Destroys the form once the current message is handled.
  void Release();
  void BringToFront();

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* C);

  TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy, OnActivate, OnDeactivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;

  bool DialogKey(WORD Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;
  // Runs OnDestroy (once) while the whole form still exists.
  void BeforeDestruction() override;

 protected:
  // Call at the end of the derived constructor, after the window description.
  void FinishCreate();
  void CreateParams(TCreateParams& Params) override;
  void BoundsChanged(const TRect& Old) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void TextChanged() override;
  bool CloseQuery();

 private:
  DWORD WindowStyle() const;
  DWORD WindowExStyle() const;
  void FrameDelta(int& DW, int& DH) const;
  void PlaceOnFirstShow();
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  int FModalResult = 0;
  bool FInModal = false;
  bool FShownOnce = false;
  bool FDestroyDone = false;
  TWinControl* FActiveControl = nullptr;
  bool FCustomFrame = false;
  TRect FCustomInsets;
};

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception_ptr& E)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Common controls, window classes and the hidden utility window.
  void Initialize();
  // Creates a form owned by the application. Ref is set before the form's
  // constructor runs, so the window description may already use it. The first
  // form becomes MainForm.
  template <class T>
  void CreateForm(T*& Ref) {
    void* mem = ::operator new(sizeof(T));
    Ref = static_cast<T*>(mem);
    try {
      new (mem) T(this);
    } catch (...) {
      ::operator delete(mem);
      Ref = nullptr;
      throw;
    }
    if (!FMainForm) FMainForm = Ref;
  }
  TForm* MainForm() const { return FMainForm; }
  void SetMainForm(TForm* F) { FMainForm = F; }

  // Shows the main form and runs the message loop until it closes, then
  // destroys the forms the application owns.
  void Run();
  // Waits for one message and dispatches it.
  void HandleMessage();
  // Dispatches every waiting message, then returns.
  void ProcessMessages();
  // Dispatches one message (keyboard navigation, OnMessage hook).
  void ProcessMessage(MSG& Msg);
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ResetTerminated() { FTerminated = false; }

  // Called with an exception in flight (inside a catch block): hands it to
  // OnException, or shows its message. Never throws.
  void HandleException(TObject* Sender);
  void ShowException(const std::exception_ptr& E);
  TExceptionEvent OnException;
  TMessageEvent OnMessage;
  // Sees each message before OnMessage and the keyboard handling (an open skinned menu takes
  // keys and presses through it); true takes the message.
  std::function<bool(MSG&)> MessageFilter;
  // Sees every message the loop takes, before OnMessage and dispatch, and cannot stop it: the
  // hint window follows the pointer, clicks and keys with it.
  std::function<void(const MSG& Msg)> HintHook;

  // Scripted answers, so that handlers run without a person; set only by tests, empty
  // in the program. Kind is the message kind (0 warning, 1 error, 2 information,
  // 3 confirmation, 4 custom), Buttons the button bit set (4 OK, 12 OK and Cancel).
  // MessageAnswerer is asked before every message box: a result code (1 OK, 2 Cancel,
  // ...) answers the box, std::nullopt lets it be shown for real.
  using TMessageAnswerer = std::function<std::optional<int>(
      const std::string& Text, const std::string& Caption, int Kind, int Buttons)>;
  // Called by ShowModal, in place of its message loop, once the form is visible; may set
  // fields or click buttons. Returns a modal result, or mrNone to take the form's own.
  using TModalAnswerer = std::function<int(TForm& Form)>;
  TMessageAnswerer MessageAnswerer;
  TModalAnswerer ModalAnswerer;
  // MessageAnswerer's answer, or std::nullopt when there is no answerer.
  std::optional<int> AnswerMessage(const std::string& Text, const std::string& Caption, int Kind,
                                   int Buttons) const;

  std::string Title = "Project Zint";
  std::string ExeName() const;
  HWND UtilityWindow();

  // Run by every form when its window description is done, before OnCreate, in the order they
  // were added (the skin engine binds a new form's controls to the current skin here, so no
  // form ever shows unskinned). Returns an id for RemoveFormCreateHook.
  using TFormCreateHook = std::function<void(TForm& Form)>;
  int AddFormCreateHook(TFormCreateHook Hook);
  void RemoveFormCreateHook(int Id);
  void FormCreated(TForm& Form);

  // The screen list: every form, in creation order.
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TForm* Forms(int Index) const { return FForms.at(static_cast<size_t>(Index)); }
  TForm* ActiveForm() const;

  // Framework internals.
  void RegisterForm(TForm* F);
  void UnregisterForm(TForm* F);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TForm* FMainForm = nullptr;
  std::vector<TForm*> FForms;
  std::vector<std::pair<int, TFormCreateHook>> FFormCreateHooks;
  int FNextFormCreateHook = 1;
  bool FTerminated = false;
  bool FInitialized = false;
  HWND FUtility = nullptr;
};

extern TApplication* Application;

// The text of an exception for the user ("Unknown exception" for non-standard ones).
std::string ExceptionMessage(const std::exception_ptr& E);
