// The escape that lets the plain data files hold every value.
//
// The files are one record per line with carets as separators, and the projects file
// tells its lines apart by the words "Header^" and "EndProject". A value that the
// plain format cannot hold in its place is written escaped:
//
//   "%~" followed by the value in which "%" becomes "%25", "^" "%5e", CR "%0d",
//   LF "%0a", NUL "%00", the "E" that starts "EndProject" "%45" and the "H" that
//   starts "Header" "%48" (lower-case hex digits, nothing else escaped).
//
// An escaped value therefore holds no caret, no line break, no NUL and neither marker
// word, and is read back unchanged by every reader of the plain format.
//
// Files written without any escape must keep loading exactly as written, and a plain
// value may well start with "%~" ("%~50 off"). So a stored value is decoded only when
// it is exactly what the writer makes for some value (a well-formed escape) and that
// value could not have been written plain: it holds something its place cannot hold,
// or it would itself be read as an escape. Anything else is literal text. The writer
// escapes a value only in those two cases, so reading always gives back what was
// written. Whether a value would be read as an escape is followed through at most
// kEscapeNesting levels of escapes inside escapes; a deeper nest counts as one that
// must be escaped, which keeps the work per value a small multiple of its length.
#pragma once

#include <string>
#include <string_view>

// What a value's place in its file cannot hold, besides line breaks and NUL (which no
// place can hold).
enum TValuePlace : unsigned {
  vpLine = 0,         // a whole line: category names
  vpCaret = 1,        // between carets: planner fields, project header fields
  vpTaskField = 3,    // a task field: carets, and also the marker words, and a value
                      // ending in "Header" (the closing caret would make "Header^")
};

inline constexpr int kEscapeNesting = 4;

// True when Value must be escaped to be stored in Place.
bool ValueNeedsEscape(std::string_view Value, TValuePlace Place);

// Appends Value to Out as it is stored in Place: unchanged, or escaped.
void AppendStoredValue(std::string& Out, std::string_view Value, TValuePlace Place);

// The stored text of Place back as the value: decoded when it is the escape of a value
// that could not be stored plain there, else unchanged.
std::string DecodeStoredValue(std::string_view Stored, TValuePlace Place);
