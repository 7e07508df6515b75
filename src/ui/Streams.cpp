/*
 * Implements a byte-stream interface over a growable memory buffer and over a C stdio file.
 * TStream's ReadBuffer, WriteBuffer and CopyFrom are built only on the virtual Read, Write, Seek
 * and Size, and turn short transfers into exceptions. TMemoryStream keeps its bytes in a vector
 * with its own position, while TFileStream leaves position and buffering to the FILE. Saving a
 * memory stream to disk goes through SaveFileReplacing rather than through TFileStream.
 */
#include "ui/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ui/SafeFile.h"
#include "ui/SysUtils.h"

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  // A negative Count throws without touching the stream.
  if (Count < 0 || Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count < 0 || Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // A Count of 0 or less rewinds Source and copies all of it, not only the bytes after its current
  // position.
  if (Count <= 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  char buf[65536];
  int64_t left = Count;
  while (left > 0) {
    // Chunks are at most 64 KiB: Count 100000 moves 65536 and then 34464 bytes; a short source
    // throws midway, after the earlier chunks were written.
    int64_t n = std::min<int64_t>(left, sizeof buf);
    Source.ReadBuffer(buf, n);
    WriteBuffer(buf, n);
    left -= n;
  }
  return Count;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  // Reading at or past the end returns 0 without moving the position.
  if (Count <= 0 || FPos >= Size()) return 0;
  int64_t n = std::min(Count, Size() - FPos);
  std::memcpy(Buffer, FData.data() + FPos, static_cast<size_t>(n));
  FPos += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // Writing past the end grows the buffer, and resize zero-fills any gap: at position 10 in a
  // 4-byte stream, writing 2 bytes gives 12 bytes with bytes 4 to 9 zero.
  if (FPos + Count > Size()) FData.resize(static_cast<size_t>(FPos + Count));
  std::memcpy(FData.data() + FPos, Buffer, static_cast<size_t>(Count));
  FPos += Count;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : Size();
  // Only the start is a limit; a position past the end is kept, and a later Write fills the gap.
  FPos = std::max<int64_t>(0, base + Offset);
  return FPos;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  FData.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
  // Shrinking below the position moves the position to the new end.
  FPos = std::min(FPos, Size());
}

void TMemoryStream::Clear() {
  FData.clear();
  FPos = 0;
}

void TMemoryStream::LoadFromStream(TStream& Source) {
  // The whole source is loaded whatever its position, and this stream's position becomes 0.
  Source.SetPosition(0);
  int64_t n = Source.Size();
  FData.resize(static_cast<size_t>(n));
  FPos = 0;
  if (n) Source.ReadBuffer(FData.data(), n);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream f(FileName, fmOpenRead);
  LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
  SaveFileReplacing(FileName, std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  // fmCreate maps to "w+b", which creates the file or truncates an existing one; "rb" and "r+b"
  // need the file to exist.
  const char* m = Mode == fmOpenRead ? "rb" : Mode == fmOpenReadWrite ? "r+b" : "w+b";
  FFile = std::fopen(FileName.c_str(), m);
  if (!FFile) {
    std::string why = std::strerror(errno);
    if (Mode == fmCreate) throw EFCreateError("Cannot create file \"" + FileName + "\". " + why);
    throw EFOpenError("Cannot open file \"" + FileName + "\". " + why);
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  std::fseek(FFile, 0, SEEK_CUR);  // required between a write and a read
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), FFile));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  // The same zero-distance seek as in Read, needed when switching from reading to writing.
  std::fseek(FFile, 0, SEEK_CUR);
  int64_t n = static_cast<int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), FFile));
  return n;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  // When an absolute or end-relative seek fails, the position falls back to the start; a failed
  // relative seek leaves it where it was.
  if (std::fseek(FFile, static_cast<long>(Offset), whence) != 0 && Origin != soCurrent)
    std::fseek(FFile, 0, SEEK_SET);
  return static_cast<int64_t>(std::ftell(FFile));
}

int64_t TFileStream::Size() const {
  // Measured by seeking to the end and back, so the position is unchanged afterwards.
  long cur = std::ftell(FFile);
  std::fseek(FFile, 0, SEEK_END);
  long end = std::ftell(FFile);
  std::fseek(FFile, cur, SEEK_SET);
  return end;
}
