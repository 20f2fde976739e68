// The mark file of a working copy (its "unsaved" file) as a start reads it when the copy's project
// opens. The first byte picks the answers and whether the mark begins with the stored project's
// folder; the rest is the mark. The copy, its project and the chosen folder are made anew for each
// input.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "FolderUtils.h"
#include "FuzzInput.h"
#include "WorkingCopy.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fs::path root = fuzz::RunFolder() / "marks";
  const uint8_t choice = data[0];
  std::error_code ignored;
  fs::remove_all(root, ignored);
  const fs::path copies = root / "copies";
  const fs::path copy = copies / "Trip";
  const fs::path stored = root / "ws" / "Trip";
  const fs::path chosen = root / "chosen";
  fs::create_directories(copy);
  fs::create_directories(stored);
  Write(copy / "working.lock", "");
  Write(copy / "oxuser.poi", "work");
  Write(stored / "oxuser.poi", "stored");
  std::string mark = (choice & 1) != 0 ? stored.string() : std::string();
  mark.append(fuzz::Bytes(data + 1, size - 1));
  Write(copy / "unsaved", mark);

  UnsavedWorkPrompts_S prompts;
  prompts.ask = [choice](const utWString_C&) { return (choice & 2) != 0; };
  prompts.askDefaultNo = [choice](const utWString_C&) { return (choice & 4) != 0; };
  prompts.tell = [](const utWString_C&) {};
  prompts.chooseFolder = [choice, chosen](const utWString_C&) {
    return (choice & 8) != 0 ? Wide(chosen) : utWString_C();
  };
  const WorkingCopy::FileSet files = [](const utWString_C& from, const utWString_C& to) {
    return std::vector<FileCopyPair>{{ToFsPath(from) / "oxuser.poi", ToFsPath(to) / "oxuser.poi"}};
  };
  WorkingCopy::OfferUnsaved(Wide(copies), Wide(u"Trip"), Wide(stored), files, prompts);
  // A second start reads what the first one left.
  WorkingCopy::OfferUnsaved(Wide(copies), Wide(u"Trip"), Wide(stored), files, prompts);
  WorkingCopy::RemoveAbandoned(Wide(copies));
  return 0;
}
