// Opening web pages in the browser registered for HTML files.
#pragma once

#include <string>

// The default value of HKEY_CLASSES_ROOT\htmlfile\shell\open\command (REG_SZ, or
// REG_EXPAND_SZ with its variables expanded); "" when the key or value is missing
// or is of another type.
std::string ReadBrowserCommand();

// Starts the registered browser's program (the quoted path of its command) with
// Address as its parameters, shown normally and without an owner window. Returns
// false, starting nothing, when no browser command is registered; true otherwise,
// also when the command had no quoted path and so nothing could be started. A
// failure to start is not reported.
bool OpenInBrowser(const std::string& Address);
