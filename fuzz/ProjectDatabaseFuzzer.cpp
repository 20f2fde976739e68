// A trip's object database ("oxuser.poi") as it arrives from outside (in an archive, a template or
// a download), opened through the project file's own open path beside a sound description, and its
// lines and placemarks read as the map page reads them. An input that starts as an SQLite file is
// the database itself; any other input is a list of damages to a sound database the target makes
// once (four bytes each: a three-byte position, wrapped to the file's size, and the byte put there),
// so that the run reaches the tables from its first input on.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "FuzzInput.h"
#include "utList.h"
#include "utWString.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSqliteMagic[] = "SQLite format 3";

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A project with a track of three logged points, a placemark with a value, made and saved once.
struct Template {
  std::string description;
  std::string database;
};

const Template& SoundProject() {
  static const Template made = [] {
    const fs::path folder = fuzz::RunFolder() / "template";
    fs::create_directories(folder);
    vrkProjectFile_C file;
    vrkProject_C* project = file.Create(fuzz::Wide(folder / "").c_str(), 0);
    if (project != nullptr) {
      vrkObjStore_C* store = project->GetStore();
      vrkType_C* type = store->CreateType(kVrkTypeD, u"Trip", u"icon", nullptr, kVrkPOI);
      vrkLine_C* line = CreateLine(project, u"Morning", type, nullptr, nullptr);
      vrkWayPoint_C* after = nullptr;
      for (int i = 0; i < 3; ++i) {
        vrkLogValues_S log;
        log.timeLow = 1000u + static_cast<uint32_t>(i);
        log.speed = 10.0 + i;
        after = InsertWayPointWithLogAfter(project, line, duPoint_C(i, i),
                                           duCoordinate_C(121.0 + i / 100.0, 25.0, 10.0), nullptr, after, 0,
                                           false, vrkMeasures_S(), log);
      }
      vrkPOI_C* poi = store->CreatePOI(kVrkPOI, u"Pier", duPoint_C(1, 2), duCoordinate_C(121.5, 25.1, 3.0),
                                       type, nullptr, 0);
      vrkValD_C* memo = CreateValueDef(project, u"memo", type, 12, nullptr, false);
      SetObjectValue(project, u"<b>note</b>", poi, memo);
      file.Save();
      file.Close();
    }
    return Template{ReadAll(folder / "oxuser.oxx"), ReadAll(folder / "oxuser.poi")};
  }();
  return made;
}

std::string Database(const uint8_t* data, size_t size) {
  if (size >= sizeof kSqliteMagic && std::memcmp(data, kSqliteMagic, sizeof kSqliteMagic) == 0)
    return std::string(fuzz::Bytes(data, size));
  std::string bytes = SoundProject().database;
  if (bytes.empty()) return bytes;
  for (size_t i = 0; i + 4 <= size; i += 4) {
    const size_t at =
        (static_cast<size_t>(data[i]) << 16 | static_cast<size_t>(data[i + 1]) << 8 | data[i + 2]) %
        bytes.size();
    bytes[at] = static_cast<char>(data[i + 3]);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Template& sound = SoundProject();
  const fs::path folder = fuzz::RunFolder() / "arrived";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  WriteAll(folder / "oxuser.oxx", sound.description);
  WriteAll(folder / "oxuser.poi", Database(data, size));

  vrkProjectFile_C file;
  vrkProject_C* project = file.Open(fuzz::Wide(folder / "").c_str());
  if (project == nullptr) return 0;
  utList_C<vrkLine_C*> lines;
  utList_C<vrkPOI_C*> pois;
  project->GetLines(lines, nullptr, true);
  project->GetPOIs(pois, nullptr, duGeoRect_C());
  utWString_C text;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    utList_C<vrkWayPoint_C*> points;
    vrkLine::GetWayPoints(line, points, false, 0);
    int32_t count = 0;
    line->WriteJsPointArray(count, text, false);
  }
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    const vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    poi->WriteJsMarker(text, u"photos", false, 0, nullptr);
    poi->BuildInfoHtml(u"photos", text, nullptr);
  }
  file.Close();
  return 0;
}
