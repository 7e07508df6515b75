// The escape that lets the plain data files hold every value.
//
// The files are one record per line with carets as separators, and the projects file
// tells its lines apart by the words "Header^" and "EndProject". A value that the
// plain format cannot hold in its place is written escaped:
//
//   "%~" followed by the value in which "%" becomes "%25", "^" "%5e", CR "%0d",
//   LF "%0a", NUL "%00", the "E" that starts "EndProject" "%45" and the "H" that
//   starts "Header" "%48".
//
// An escaped value therefore holds no caret, no line break, no NUL and neither marker
// word, and is read back unchanged by every reader of the plain format. Only values
// that need it are escaped, so every other value is written exactly as before. A value
// that happens to start with "%~" is escaped too, which keeps reading unambiguous:
// a stored value starting with "%~" is always decoded. Decoding is total: a "%" not
// followed by two hex digits stands for itself.
#pragma once

#include <string>
#include <string_view>

// What a value's place in its file cannot hold, besides line breaks, NUL and the
// escape prefix (which no place can hold).
enum TValuePlace : unsigned {
  vpLine = 0,         // a whole line: category names
  vpCaret = 1,        // between carets: planner fields, project header fields
  vpTaskField = 3,    // a task field: carets, and also the marker words, and a value
                      // ending in "Header" (the closing caret would make "Header^")
};

// True when Value must be escaped to be stored in Place.
bool ValueNeedsEscape(std::string_view Value, TValuePlace Place);

// Appends Value to Out as it is stored in Place: unchanged, or escaped.
void AppendStoredValue(std::string& Out, std::string_view Value, TValuePlace Place);

// The stored text back as the value: decoded when it starts with the escape prefix.
std::string DecodeStoredValue(std::string_view Stored);
// The same into a reused string.
void DecodeStoredValue(std::string_view Stored, std::string& Value);
