/*
 * Creates or opens a project folder and keeps the project in it open. Open and Create take the
 * same path: SetPaths derives both file names, the description is read or written, GenerateDB
 * opens the database, and Finish settles state, error code and clean-up for success and failure
 * alike. The path members point into the string pool, and the project holds a pointer to the
 * message text, so the order in which these are released matters. The export methods only check
 * the state and pass the call to a vrkProjectExporter_C made for that one call.
 */
#include "vrkProjectFile.h"

#include <string>
#include <string_view>

#include "owXDoc.h"
#include "utStrPool.h"
#include "utTextBuf.h"
#include "vrkLanguage.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

namespace {

constexpr uint32_t kPoolChunkBytes = 1024;
constexpr const char16_t* kRootName = u"oxPROJECT";
constexpr const char16_t* kDescriptionFile = u"oxuser.oxx";
constexpr const char16_t* kDatabaseFile = u"oxuser.poi";
constexpr int kUtf16WithMark = 3;
// Descriptions are read in the languages before Korean (11), which is written but not read back.
constexpr int32_t kReadLanguages = 11;

// The null test comes first because comparing a null pointer with a string view is undefined.
bool Is(const char16_t* text, std::u16string_view expected) { return text && expected == text; }

}  // namespace

vrkProjectDesc_C::vrkProjectDesc_C(const owXElement_S* root) : m_root(root) {
  // Each early return leaves m_valid false, since it is set only at the end of the constructor.
  if (!m_root || !Is(m_root->GetName(), kRootName)) return;
  const owXAttr_S* attr = nullptr;
  m_root->GetAttributes(&attr);
  for (; attr; attr = attr->GetNext()) {
    if (Is(attr->GetName(), u"name")) {
      // Only the pointer is kept, not a copy of the text.
      m_name = attr->GetValue();
    } else if (Is(attr->GetName(), u"poi")) {
      m_poi = attr->GetValue();
    } else if (Is(attr->GetName(), u"language")) {
      m_language = LanguageIndex(attr->GetValue());
      // Index 10 is the last one accepted; 11 is refused, and so is a name that gives a negative
      // index.
      if (m_language < 0 || m_language >= kReadLanguages) return;
    } else {
      // One unknown attribute rejects the whole description.
      return;
    }
  }
  // A missing language is caught here, because m_language then still has its initial -1.
  m_valid = m_name && m_poi && m_language >= 0;
}

vrkProjectFile_C::vrkProjectFile_C() : m_pool(std::make_unique<utStrPool_C>(kPoolChunkBytes)) {}

vrkProjectFile_C::~vrkProjectFile_C() {
  // The project keeps a pointer to the message; it goes first.
  m_project.reset();
}

vrkProject_C* vrkProjectFile_C::Open(const char16_t* folder) {
  // Only an open wrapper needs closing: after a failure Finish has already dropped the project and
  // the paths.
  if (m_state == kOpen) Close();
  m_message.Empty();
  if (!m_pool || !SetPaths(folder)) {
    m_message.Assign(u"Error: init project failed. \n");
    return Finish(kInitFailed, nullptr);
  }
  int32_t error = kNoError;
  {
    // The inner block ends the document before Finish runs, as Finish may free the pool the
    // document was given.
    owXDoc_C description(&m_message, m_pool.get());
    if (description.Load(m_descriptionPath) && ReadDescription(description.GetRoot())) {
      m_message.Append(u" Generate DB ... \n");
      error = GenerateDB();
      if (error != kNoError) m_message.Append(u"Error: failed to generate DB. \n");
    } else {
      m_message.Append(u"Error: failed to parse. \n");
      error = kParseFailed;
    }
  }
  return Finish(error, u"Open successfully. \n");
}

vrkProject_C* vrkProjectFile_C::Create(const char16_t* folder, int32_t language) {
  if (m_state == kOpen) Close();
  m_message.Empty();
  // Has to be set before WriteDescription, which looks up the language name from it. An index
  // outside the table gives no name, and Create then ends with kCreateFailed.
  m_language = language;
  if (!m_pool || !SetPaths(folder) || !WriteDescription()) return Finish(kCreateFailed, nullptr);
  m_message.Append(u" Create DB ... \n");
  const int32_t error = GenerateDB();
  if (error != kNoError) m_message.Append(u"Error: failed to create DB. \n");
  return Finish(error, u"Create successfully. \n");
}

// The success text is read only when error is kNoError, so callers that report a sure failure pass
// null.
vrkProject_C* vrkProjectFile_C::Finish(int32_t error, const char16_t* success) {
  if (error == kNoError) {
    m_message.Append(success);
    m_state = kOpen;
  } else {
    m_project.reset();
    m_pool.reset();
    // Both pointed into the pool just freed.
    m_descriptionPath = m_databasePath = nullptr;
    m_state = kFailed;
  }
  // Replaces the code SetPaths may have left, so a bad folder reports kInitFailed from Open but
  // kCreateFailed from Create.
  m_lastError = error;
  return m_project.get();
}

void vrkProjectFile_C::Close() {
  // The project goes before the message is emptied, because it holds a pointer to it.
  m_project.reset();
  m_message.Empty();
  m_state = kClosed;
  m_language = 0;
  m_lastError = kNoError;
  m_descriptionPath = m_databasePath = nullptr;
  // A new pool drops the strings of the last folder. After a failed open or create there is no
  // pool, and Close does not make one: the state becomes kClosed, yet SetPaths goes on failing.
  if (m_pool) m_pool = std::make_unique<utStrPool_C>(kPoolChunkBytes);
}

bool vrkProjectFile_C::Save() { return m_state == kOpen && m_project->Save(); }

bool vrkProjectFile_C::SetPaths(const char16_t* folder) {
  if (!folder || !*folder || !m_pool) {
    m_lastError = kInitFailed;
    return false;
  }
  utWString_C path(folder);
  // The file names are appended without a separator, so the path has to end in one after this
  // call.
  path.FixTrailingBackslash(0);
  const utWString_C base = path;
  path.Append(kDescriptionFile);
  // The local path ends with this method; the interned string stays valid as long as the pool.
  m_descriptionPath = m_pool->Intern(path.GetStr());
  path = base;
  path.Append(kDatabaseFile);
  m_databasePath = m_pool->Intern(path.GetStr());
  return true;
}

bool vrkProjectFile_C::WriteDescription() {
  const char16_t* language = GetLanguageName();
  if (!language || !m_descriptionPath) return false;
  // The attributes must stay exactly name, language and poi: vrkProjectDesc_C refuses a
  // description that lacks one or has another.
  const std::u16string lines[] = {
      std::u16string(u"<") + kRootName,
      u"    name=\"oxuser\"",
      std::u16string(u"    language=\"") + language + u"\"",
      std::u16string(u"    poi=\"") + kDatabaseFile + u"\"",
      u"    >",
      u"",
      std::u16string(u"</") + kRootName + u">",
  };
  utTextBuf_C text;
  for (const std::u16string& line : lines)
    if (!text.AppendLine(line.c_str(), static_cast<int>(line.size()))) return false;
  return text.SaveToFile(m_descriptionPath, kUtf16WithMark);
}

bool vrkProjectFile_C::ReadDescription(const owXElement_S* root) {
  const vrkProjectDesc_C description(root);
  if (!description.IsValid()) return false;
  // Only the language is taken over. The poi attribute must be present but does not choose the
  // database, whose path comes from SetPaths.
  m_language = description.GetLanguage();
  return true;
}

int32_t vrkProjectFile_C::GenerateDB() {
  // Assigned before the open is tried, so after kDBFailed an unopened project remains until Finish
  // resets it.
  m_project = std::make_unique<vrkProject_C>(&m_message);
  // Opening makes the database file with its tables when there is none yet.
  return m_databasePath && m_project->Open(m_databasePath) ? kNoError : kDBFailed;
}

const char16_t* vrkProjectFile_C::GetLanguageName() const { return LanguageName(m_language); }

bool vrkProjectFile_C::ExportKML(const char16_t* path, const char16_t* photoFolder,
                                 const char16_t* iconFolder) {
  // The state test guards the dereference, as m_project is null while closed or failed. The
  // exporter is new for each call, so no hook between blocks is set.
  return m_state == kOpen && vrkProjectExporter_C(*m_project).ExportKML(path, photoFolder, iconFolder);
}

bool vrkProjectFile_C::ExportKMLWithPoints(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                           bool wayPointFolder, bool visibleOnly, bool pointFolder) {
  return m_state == kOpen &&
         vrkProjectExporter_C(*m_project)
             .ExportKMLWithPoints(path, lines, wayPointFolder, visibleOnly, pointFolder, nullptr, nullptr);
}

bool vrkProjectFile_C::ExportGPX(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                 const utList_C<vrkPOI_C*>& pois, const vrkValD_C* descriptionDef,
                                 const vrkValD_C* typeDef, bool asRoute, bool visibleOnly) {
  // The piece starts keep their empty default, so the pieces of a merged track are not split into
  // segments of their own.
  return m_state == kOpen &&
         vrkProjectExporter_C(*m_project)
             .ExportGPX(path, lines, pois, descriptionDef, typeDef, asRoute, visibleOnly, 0);
}

bool vrkProjectFile_C::ExportNMEA(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  return m_state == kOpen && vrkProjectExporter_C(*m_project).ExportNMEA(path, lines);
}

bool vrkProjectFile_C::ExportTrackPointText(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  return m_state == kOpen && vrkProjectExporter_C(*m_project).ExportTrackPointText(path, lines);
}

bool vrkProjectFile_C::ExportPCX5(const char16_t* path, const utList_C<vrkLine_C*>& lines) {
  return m_state == kOpen && vrkProjectExporter_C(*m_project).ExportPCX5(path, lines);
}

bool vrkProjectFile_C::ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines,
                                 int32_t localOffsetMinutes) {
  // The single offset applies to all lines. The list is not const because the export sorts it.
  return m_state == kOpen && vrkProjectExporter_C(*m_project).ExportCSV(path, lines, localOffsetMinutes);
}
