// Exceptions and small text helpers shared by every unit (portable).
#pragma once

#include <stdexcept>
#include <string>

// Base of the program's own exceptions; Message() is the text shown to the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Msg) : std::runtime_error(Msg) {}
  std::string Message() const { return what(); }
};

class EReadError : public Exception { using Exception::Exception; };
class EWriteError : public Exception { using Exception::Exception; };
// A file that cannot be opened, read, created or written; the message names the file.
class EFileError : public Exception { using Exception::Exception; };
class EFOpenError : public EFileError { using EFileError::EFileError; };
class EFCreateError : public EFileError { using EFileError::EFileError; };
class EFWriteError : public EFileError { using EFileError::EFileError; };
class EConvertError : public Exception { using Exception::Exception; };
class EListError : public Exception { using Exception::Exception; };
class EStringListError : public EListError { using EListError::EListError; };
class EInvalidOperation : public Exception { using Exception::Exception; };
class EOutOfResources : public Exception { using Exception::Exception; };

// ASCII-only case mapping: texts are in the ANSI code page and the program only
// compares names the user typed, where ASCII folding is what matters.
std::string LowerCase(const std::string& S);
std::string UpperCase(const std::string& S);
bool SameText(const std::string& A, const std::string& B);
int CompareText(const std::string& A, const std::string& B);
// Drops blanks and control characters (<= ' ') at both ends / one end.
std::string Trim(const std::string& S);
std::string TrimLeft(const std::string& S);
std::string TrimRight(const std::string& S);
std::string IntToStr(long long Value);
// Throws EConvertError for text that is not a whole decimal number (blanks around allowed,
// optional sign, "$"/"0x" hexadecimal accepted) or does not fit in int.
int StrToInt(const std::string& S);
int StrToIntDef(const std::string& S, int Default);

bool TryStrToInt(const std::string& S, int& Value);
