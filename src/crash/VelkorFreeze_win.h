// The freeze watchdog: when the program's main window has not answered a message for
// `FreezeTimeout` seconds, the main thread's state is reported like an exception (class
// EFrozenApplication, message `FreezeMessage`). Win32 only.
#pragma once

#include <stdexcept>
#include <string>

class EFrozenApplication : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace velkor {

// Notes the calling (main) thread: a handle that may suspend it and read its registers,
// and the top of its stack. Call at start-up on the main thread.
void NoteMainThread();
void ForgetMainThread();
// Starts (true) or stops the watchdog. Starting does nothing while one runs or while the
// library's own option set has `FreezeActive` off; stopping waits for the thread.
void FreezeWatchdog(bool run);
bool FreezeWatchdogRunning();

} // namespace velkor
