// Drives modal loops that a test runs for real (no scripted answerer) without racing
// them and without waiting for ever.
//
// TModalTimeLimit: while it lives, a modal loop of this thread that is still running
// after the limit is ended (every modal form of the thread gets Cancel, other windows
// a WM_CLOSE, an open menu is closed) and the test fails, instead of hanging until
// ctest's limit.
//
// TModalDriver: a time limit plus steps. A step runs once a window of the expected
// caption is this thread's active window and holds the focus (itself or one of its
// children), checked on a short thread timer from inside the loop; so a key posted by
// the step goes to the window that is really there, never to the one before it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "ui/Forms.h"

class TModalTimeLimit {
 public:
  explicit TModalTimeLimit(DWORD LimitMs = 20000) : FLimit(LimitMs), FStart(GetTickCount()) {
    EXPECT_EQ(Current(), nullptr) << "one modal time limit at a time";
    Current() = this;
    FTimer = SetTimer(nullptr, 0, kTick, &Tick);
  }
  virtual ~TModalTimeLimit() {
    KillTimer(nullptr, FTimer);
    Current() = nullptr;
  }
  TModalTimeLimit(const TModalTimeLimit&) = delete;
  TModalTimeLimit& operator=(const TModalTimeLimit&) = delete;

  bool Expired() const { return FExpired; }

 protected:
  // Called on every tick while the limit has not run out.
  virtual void Poll() {}
  // What the failure message names as still awaited.
  virtual std::string Awaiting() const { return ""; }

  static constexpr UINT kTick = 10;

 private:
  static TModalTimeLimit*& Current() {
    static TModalTimeLimit* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TModalTimeLimit* self = Current();
    if (!self) return;
    if (!self->FExpired && GetTickCount() - self->FStart <= self->FLimit) {
      self->Poll();
      return;
    }
    if (!self->FExpired) {
      self->FExpired = true;
      ADD_FAILURE() << "a modal loop was still running after " << self->FLimit << " ms"
                    << (self->Awaiting().empty() ? "" : "; waiting for " + self->Awaiting())
                    << "; ended by the test";
    }
    // Again on every tick until the loop has gone: a form may refuse the first close.
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), &EndOne, 0);
  }
  static BOOL CALLBACK EndOne(HWND Wnd, LPARAM) {
    if (!IsWindowVisible(Wnd)) return TRUE;
    auto* form = dynamic_cast<TForm*>(TWinControl::FindControl(Wnd));
    if (form && form->Modal()) {
      form->SetModalResult(mrCancel);
      PostMessageA(Wnd, WM_NULL, 0, 0);  // wakes the loop to see it
    } else if (IsWindowEnabled(Wnd)) {
      PostMessageA(Wnd, WM_CLOSE, 0, 0);
    }
    return TRUE;
  }

  DWORD FLimit, FStart;
  UINT_PTR FTimer = 0;
  bool FExpired = false;
};

class TModalDriver : public TModalTimeLimit {
 public:
  using TStep = std::function<void(HWND Window, HWND Focus)>;
  explicit TModalDriver(DWORD LimitMs = 20000) : TModalTimeLimit(LimitMs) {}
  ~TModalDriver() override {
    EXPECT_TRUE(FSteps.empty()) << FSteps.size() << " step(s) never ran, the first for \""
                                << FSteps.front().Caption << "\"";
  }

  // Queues Step for the next window captioned Caption; steps run in the order queued.
  void When(const std::string& Caption, TStep Step) { FSteps.push_back({Caption, std::move(Step)}); }
  size_t Pending() const { return FSteps.size(); }

 protected:
  void Poll() override {
    if (FSteps.empty() || FRunning) return;
    HWND active = GetActiveWindow();
    if (!active || !IsWindowVisible(active) || !IsWindowEnabled(active)) return;
    char text[256] = {};
    GetWindowTextA(active, text, sizeof text);
    if (FSteps.front().Caption != text) return;
    HWND focus = GetFocus();
    if (!focus || (focus != active && !IsChild(active, focus))) return;
    TStep step = std::move(FSteps.front().Step);
    FSteps.pop_front();
    FRunning = true;  // a step may pump messages (a screenshot does)
    step(active, focus);
    FRunning = false;
  }
  std::string Awaiting() const override {
    return FSteps.empty() ? "" : "the window \"" + FSteps.front().Caption + "\" to be active and focused";
  }

 private:
  struct TQueued {
    std::string Caption;
    TStep Step;
  };
  std::deque<TQueued> FSteps;
  bool FRunning = false;
};
