// Ordered list of strings, each with an optional object (portable).
#pragma once

#include <functional>
#include <string>
#include <vector>

class TObject;

class TStringList {
 public:
  TStringList() = default;
  explicit TStringList(bool AOwnsObjects) : OwnsObjects(AOwnsObjects) {}
  ~TStringList();
  TStringList(const TStringList& Other);
  TStringList& operator=(const TStringList& Other);  // copies strings and object pointers, never ownership

  // When set, the list owns its objects: deleting an entry (or clearing, or
  // destroying the list) destroys the object first.
  bool OwnsObjects = false;
  // Letter case counts in IndexOf / IndexOfName / Values when set.
  bool CaseSensitive = false;
  // Called after every change of the content.
  std::function<void()> OnChange;

  int Count() const { return static_cast<int>(FItems.size()); }
  int Add(const std::string& S);
  int AddObject(const std::string& S, TObject* O);
  void AddStrings(const TStringList& Other);
  void Insert(int Index, const std::string& S);
  void InsertObject(int Index, const std::string& S, TObject* O);
  // Throws EStringListError for an index out of range.
  void Delete(int Index);
  void Clear();
  void Exchange(int A, int B);

  const std::string& Strings(int Index) const;
  const std::string& operator[](int Index) const { return Strings(Index); }
  void SetString(int Index, const std::string& S);
  TObject* Objects(int Index) const;
  void SetObject(int Index, TObject* O);

  int IndexOf(const std::string& S) const;
  int IndexOfObject(const TObject* O) const;
  // name=value entries: the name is the text before the first '='.
  int IndexOfName(const std::string& Name) const;
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  std::string Values(const std::string& Name) const;
  // Sets name=value; an empty value removes the entry (as the classic list does).
  void SetValue(const std::string& Name, const std::string& Value);

  // Lines joined with CR LF, each line ending with CR LF.
  std::string Text() const;
  // Splits at CR LF, CR or LF; a final line break adds no empty line.
  void SetText(const std::string& S);
  std::string CommaText() const;

  // Throws EFOpenError with the file name in the message.
  void LoadFromFile(const std::string& FileName);
  // Replaces the file safely (SaveFileReplacing, SafeFile.h): a failure throws and
  // leaves the old file whole.
  void SaveToFile(const std::string& FileName) const;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

 private:
  struct Item {
    std::string S;
    TObject* O = nullptr;
  };
  void CheckIndex(int Index) const;
  void FreeObject(TObject* O);
  void Changed();
  bool Equal(const std::string& A, const std::string& B) const;
  std::vector<Item> FItems;
  int FUpdateCount = 0;
  bool FChangedInUpdate = false;
};
