#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The packer format: a 520-byte header (label, entry count 0 to 1024, magic 0x1AD8C12), a table of
// 780-byte entries and the bodies of the files in entry order, all integers little-endian. Reading
// treats the archive as untrusted: counts, offsets, sizes and names are checked against the file
// before anything is written, and a file that cannot be extracted whole is removed again.

inline constexpr int32_t kFileTarMagic = 0x1AD8C12;
inline constexpr int32_t kFileTarMaxEntries = 1024;
inline constexpr size_t kFileTarHeaderSize = 520;
inline constexpr size_t kFileTarEntrySize = 780;

struct FileTarHeader_S {
  std::array<char, 512> label{};
  int32_t count = 0;
  int32_t magic = kFileTarMagic;
};

struct FileTarEntry_S {
  uint32_t offset = 0;
  uint32_t size = 0;
  std::array<char16_t, 256> name{};  // relative path, NUL-terminated
  std::array<char, 256> note{};
  uint8_t folder = 0;

  std::u16string Name() const;
};

class CFileTar {
 public:
  CFileTar();
  virtual ~CFileTar();
  CFileTar(const CFileTar&) = delete;
  CFileTar& operator=(const CFileTar&) = delete;

  void SetSourceFolder(const char16_t* folder);
  // 0 when added; 1 when the file cannot be read, a text is too long or the table is full.
  int AddFile(const char16_t* name, const char* note);
  int AddFolder(const char16_t* name, const char* note);
  bool SetLabel(const char* text);
  std::string GetLabel() const;
  int Count() const { return header_.count; }
  const FileTarEntry_S& Entry(int number) const { return *entries_[static_cast<size_t>(number - 1)]; }
  // 0 when written; 1 when the archive cannot be made or a source is gone or changed size (the
  // archive is then removed).
  int Write(const char16_t* archivePath);

 private:
  int Add(const char16_t* name, const char* note, uint32_t size, bool folder);

  FileTarHeader_S header_;
  std::vector<std::unique_ptr<FileTarEntry_S>> entries_;
  std::u16string sourceFolder_;
};

// 0 when the first 520 bytes could be read into the header (zeroed first), 1 otherwise.
int FileTarReadHeader(const char16_t* archivePath, FileTarHeader_S* header);
// Entry number (1 to count); 1 when the archive cannot be read, its count is outside 0 to 1024, the
// number is not in the table, or the entry is malformed (unterminated texts, body outside the file).
int FileTarReadEntry(const char16_t* archivePath, FileTarEntry_S* entry, int number);
// A folder entry makes the folder targetPath (1 when it exists or cannot be made); a file entry
// becomes the file targetPath, replacing any file there. 1 on failure, with nothing left behind.
int FileTarExtractEntry(const char16_t* archivePath, int number, const char16_t* targetPath);
// Every entry under folder by its name; names that climb out of the folder are cut as the zip reader
// cuts them. 0 when every entry was extracted, 1 otherwise.
int FileTarExtractAll(const char16_t* archivePath, const char16_t* folder);
