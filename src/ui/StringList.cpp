/*
 * Implements an ordered list of strings, each paired with an optional object pointer, with
 * name=value access, text and comma-separated forms and file I/O. Every change goes through
 * Changed, which fires OnChange at once or, between BeginUpdate and EndUpdate, records it so the
 * outermost EndUpdate fires it once. When OwnsObjects is set, the list deletes an item's object as
 * the item is deleted, cleared or given another object.
 */
#include "ui/StringList.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "ui/Classes.h"
#include "ui/SafeFile.h"

TStringList::~TStringList() {
  // Cleared first so that destroying the list calls no handler while Clear deletes the owned
  // objects.
  OnChange = nullptr;
  Clear();
}

TStringList::TStringList(const TStringList& Other)
    : CaseSensitive(Other.CaseSensitive), FItems(Other.FItems) {}

TStringList& TStringList::operator=(const TStringList& Other) {
  if (this == &Other) return *this;
  BeginUpdate();
  // Clear deletes this list's own objects before Other's pointers are copied in.
  Clear();
  FItems = Other.FItems;
  // Forces one notification even when both lists were empty, since Clear then fires nothing.
  FChangedInUpdate = true;
  EndUpdate();
  return *this;
}

void TStringList::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange();
}

void TStringList::EndUpdate() {
  // Nested pairs count down; an EndUpdate without a BeginUpdate does nothing, and only the
  // outermost one fires OnChange, and only if something changed.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedInUpdate) {
    FChangedInUpdate = false;
    if (OnChange) OnChange();
  }
}

bool TStringList::Equal(const std::string& A, const std::string& B) const {
  return CaseSensitive ? A == B : SameText(A, B);
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TStringList::FreeObject(TObject* O) {
  if (OwnsObjects) delete O;
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* O) {
  FItems.push_back({S, O});
  Changed();
  return Count() - 1;
}

void TStringList::AddStrings(const TStringList& Other) {
  BeginUpdate();
  // Wrapped in an update so that adding many strings fires OnChange once; the object pointers are
  // shared with Other.
  for (const Item& it : Other.FItems) AddObject(it.S, it.O);
  EndUpdate();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* O) {
  // An Index equal to Count is allowed and appends.
  if (Index < 0 || Index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.insert(FItems.begin() + Index, Item{S, O});
  Changed();
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  TObject* o = FItems[static_cast<size_t>(Index)].O;
  // The item leaves the list before its object is deleted, so the list does not hold a deleted
  // pointer at that moment.
  FItems.erase(FItems.begin() + Index);
  FreeObject(o);
  Changed();
}

void TStringList::Clear() {
  // An empty list returns without a notification.
  if (FItems.empty()) return;
  std::vector<Item> old;
  // Swapping first leaves the list empty while the objects are deleted and when OnChange runs.
  old.swap(FItems);
  for (Item& it : old) FreeObject(it.O);
  Changed();
}

void TStringList::Exchange(int A, int B) {
  CheckIndex(A);
  CheckIndex(B);
  std::swap(FItems[static_cast<size_t>(A)], FItems[static_cast<size_t>(B)]);
  Changed();
}

const std::string& TStringList::Strings(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].S;
}

void TStringList::SetString(int Index, const std::string& S) {
  CheckIndex(Index);
  FItems[static_cast<size_t>(Index)].S = S;
  Changed();
}

TObject* TStringList::Objects(int Index) const {
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)].O;
}

void TStringList::SetObject(int Index, TObject* O) {
  CheckIndex(Index);
  Item& it = FItems[static_cast<size_t>(Index)];
  // Setting the object the item already holds keeps it alive instead of deleting it.
  if (it.O != O) FreeObject(it.O);
  it.O = O;
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  for (int i = 0; i < Count(); ++i)
    if (Equal(FItems[static_cast<size_t>(i)].S, S)) return i;
  return -1;
}

int TStringList::IndexOfObject(const TObject* O) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].O == O) return i;
  return -1;
}

std::string TStringList::Names(int Index) const {
  const std::string& s = Strings(Index);
  // Splits at the first '=': "a=b=c" gives name "a" and value "b=c"; a line without '=' gives an
  // empty name and value.
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStringList::ValueFromIndex(int Index) const {
  const std::string& s = Strings(Index);
  size_t p = s.find('=');
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TStringList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = FItems[static_cast<size_t>(i)].S;
    size_t p = s.find('=');
    // Lines without '=' never match, and the name comparison follows CaseSensitive.
    if (p != std::string::npos && Equal(s.substr(0, p), Name)) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  // An empty value removes the pair instead of storing "Name=".
  if (Value.empty()) {
    if (i >= 0) Delete(i);
  } else if (i >= 0) {
    SetString(i, Name + "=" + Value);
  } else {
    Add(Name + "=" + Value);
  }
}

std::string TStringList::Text() const {
  std::string r;
  for (const Item& it : FItems) {
    r += it.S;
    // Every line, the last included, ends in CRLF; an empty list gives an empty string.
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(const std::string& S) {
  BeginUpdate();
  Clear();
  size_t start = 0;
  const size_t n = S.size();
  while (start < n) {
    size_t i = start;
    while (i < n && S[i] != '\r' && S[i] != '\n') ++i;
    Add(S.substr(start, i - start));
    // CR, LF and CRLF each end one line, so "a\r\n\r\nb" gives "a", "", "b", and a final
    // terminator adds no empty last line.
    if (i < n && S[i] == '\r') {
      ++i;
      if (i < n && S[i] == '\n') ++i;
    } else if (i < n) {
      ++i;  // a lone LF
    }
    start = i;
  }
  // Forces a notification even when the old list and the new text were both empty.
  FChangedInUpdate = true;
  EndUpdate();
}

std::string TStringList::CommaText() const {
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    if (i) r += ',';
    const std::string& s = FItems[static_cast<size_t>(i)].S;
    // Strings that are empty or contain a blank, comma or quote are quoted with inner quotes
    // doubled: say "hi" becomes "say ""hi""".
    bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
    if (!quote) {
      r += s;
      continue;
    }
    r += '"';
    for (char c : s) {
      if (c == '"') r += '"';
      r += c;
    }
    r += '"';
  }
  return r;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  // Read as binary so CR bytes reach SetText unchanged rather than being translated by the
  // library.
  std::ifstream f(FileName, std::ios::binary);
  if (!f) throw EFOpenError("Cannot open file \"" + FileName + "\".");
  std::ostringstream ss;
  ss << f.rdbuf();
  SetText(ss.str());
}

void TStringList::SaveToFile(const std::string& FileName) const { SaveFileReplacing(FileName, Text()); }
