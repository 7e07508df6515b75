// Redirecting procedures and import slots (32-bit x86). Declarations are portable; the
// implementation is Win32 only (VelkorHook_win.cpp).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class EHookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EProcNull : public EHookError {
public:
    explicit EProcNull(const std::string& name);
};
class EHookingError : public EHookError {
public:
    explicit EHookingError(const std::string& name);
};
class ESharedArea : public EHookError {
public:
    explicit ESharedArea(const std::string& moduleFileName);
};

// Makes every call of `target` run `replacement` first. Returns the call-through stub:
// calling it with the caller's arguments runs the target's previous code and returns to
// the caller, keeping ECX (a `this`), EAX:EDX (64-bit results) and the stack as the
// target left them. Import jump stubs are followed to the routine itself.
// Throws EProcNull for a null target, EHookingError when the code cannot be patched.
// When the target's first instructions can be moved (the usual frame set-up), the stub
// runs copies of them and jumps on into the target: safe for concurrent callers, and
// exceptions pass through. Otherwise the stub puts the saved bytes back for the call;
// then, while a call is inside the stub, the target runs unhooked for other threads,
// a C++ exception must not leave the previous code (the unwinder has no frame data for
// the stub), and after any non-local exit RearmProcedureHook restores the hook.
void* HookProcedure(void* target, void* replacement, const std::string& name);
// Puts the target's first bytes back and frees the hook. Unknown stubs are ignored.
void UnhookProcedure(void* stub);
// Forgets this thread's calls through `stub` that never came back (an exception left
// them) and writes the jump into the target again when no call is in progress.
void RearmProcedureHook(void* stub);

// Redirects the calls that the named modules ("" is the main executable; modules not
// loaded are skipped) make to `function` of `dll` through their import slots.
// `previous` always receives the function's current address in the loaded DLL.
// Returns whether any slot was patched; throws EProcNull when the DLL or function is not
// there, EHookingError when no module imports it (unless `silent`). Hooks that are not
// `permanent` are undone by VelkorUnhookAll.
bool HookImport(const std::vector<std::string>& modules, const std::string& dll,
                const std::string& function, void* replacement, void*& previous,
                bool permanent, bool silent);

// Shutdown: undoes every procedure hook and every non-permanent import hook.
void VelkorUnhookAll();
