// The record of a save ("save.commit" or "save.pending") as a start finds it in a stored project:
// read and judged against the project, then acted on by the start. The first byte picks the record
// and whether the project's saves have the workspace folder as their root; the rest is the record.
// The workspace is made anew for each input: the project with files, a link out of it and a staged
// twin, another project beside it and a folder outside. Nothing outside the project (the root) may
// change, and whatever the record holds, the start after it finds nothing left to do.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FuzzInput.h"
#include "SaveRecord.h"
#include "SaveTransaction.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below the folder with its bytes, links as their targets.
std::string Tree(const fs::path& folder) {
  std::string text;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    text += it->path().string() + "\n";
    if (it->is_symlink(error))
      text += fs::read_symlink(it->path(), error).string() + "\n";
    else if (it->is_regular_file(error))
      text += Read(it->path()) + "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const fs::path base = fuzz::RunFolder() / "records";
  const uint8_t choice = data[0];
  std::error_code ignored;
  fs::remove_all(base, ignored);
  const fs::path workspace = base / "ws";
  const fs::path project = workspace / "Trip";
  const fs::path outside = base / "outside";
  fs::create_directories(project / "imagegrid" / "photo1");
  fs::create_directories(workspace / "Other");
  fs::create_directories(outside / "sub");
  Write(project / "oxuser.poi", "stored");
  Write(project / "imagegrid" / "photo1" / "index", "grid");
  Write(project / "imagegrid" / "photo2.part", "staged");
  Write(workspace / "Other" / "oxuser.poi", "other");
  Write(workspace / "Track_1", "track");
  Write(outside / "victim.txt", "the user's");
  fs::create_symlink(outside, project / "lnk", ignored);
  const bool wholeWorkspace = (choice & 2) != 0;
  const fs::path root = wholeWorkspace ? workspace : project;
  const std::string record(fuzz::Bytes(data + 1, size - 1));
  Write(root / ((choice & 1) != 0 ? "save.commit" : "save.pending"), record);

  const SaveRecordReading reading = ReadSaveRecord(record, root, project);
  (void)reading.Refusal();
  const std::string before = Tree(outside) + (wholeWorkspace ? std::string() : Tree(workspace / "Other"));
  const SaveTransaction::Recovery recovery =
      SaveTransaction::Recover(project, wholeWorkspace ? workspace : fs::path());
  (void)recovery.Text(u"the trip \"Trip\"");
  if (Tree(outside) + (wholeWorkspace ? std::string() : Tree(workspace / "Other")) != before) std::abort();
  if (recovery.outcome == SaveTransaction::Recovery::kBusy) std::abort();
  if (recovery.outcome != SaveTransaction::Recovery::kFailed &&
      SaveTransaction::Recover(project, wholeWorkspace ? workspace : fs::path()).outcome !=
          SaveTransaction::Recovery::kDone)
    std::abort();
  return 0;
}
