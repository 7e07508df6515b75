// Stands in for the web browser and the updater: appends its command line, one line
// per start, to the file named like itself with ".log" added.
#include <windows.h>

#include <cstdio>

int main() {
  char path[MAX_PATH + 8];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  lstrcatA(path, ".log");
  // Another start may be writing at the same moment: retry while the file is locked.
  for (int attempt = 0; attempt < 100; ++attempt) {
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
      Sleep(20);
      continue;
    }
    const char* line = GetCommandLineA();
    DWORD written = 0;
    WriteFile(f, line, lstrlenA(line), &written, nullptr);
    WriteFile(f, "\n", 1, &written, nullptr);
    CloseHandle(f);
    return 0;
  }
  return 2;
}
