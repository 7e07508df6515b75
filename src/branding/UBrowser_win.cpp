/*
 * Reads the open command registered for HTML files, expanding its environment variables when it is
 * stored as REG_EXPAND_SZ. OpenInBrowser then starts the quoted program from that command with the
 * address as its parameters.
 */
#include "branding/UBrowser_win.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "branding/UBranding.h"

std::string ReadBrowserCommand() {
  HKEY key = nullptr;
  // A subkey path must not begin with a backslash: RegOpenKeyEx refuses it.
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS)
    return "";
  std::string value;
  DWORD type = 0, size = 0;
  // This first query passes no buffer and only learns the value's type and size; values of 64 KiB
  // or more are ignored.
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < 64 * 1024) {
    // One spare byte: a stored string need not end in a NUL.
    std::vector<char> buf(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
            ERROR_SUCCESS &&
        got <= size)
      value.assign(buf.data(), strnlen(buf.data(), got));
  }
  RegCloseKey(key);
  if (type == REG_EXPAND_SZ && !value.empty()) {
    DWORD need = ExpandEnvironmentStringsA(value.c_str(), nullptr, 0);
    if (need > 0) {
      // need already counts the terminating NUL; the extra byte is spare.
      std::vector<char> out(need + 1, '\0');
      if (ExpandEnvironmentStringsA(value.c_str(), out.data(), need + 1) > 0) value = out.data();
    }
  }
  return value;
}

bool OpenInBrowser(const std::string& Address) {
  std::string command = ReadBrowserCommand();
  if (command.empty()) return false;
  std::string program = BrowserPathFromCommand(command);
  if (!program.empty())
    ShellExecuteA(nullptr, "open", program.c_str(), Address.c_str(), nullptr, SW_SHOW);
  return true;
}
