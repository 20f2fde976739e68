/*
 * Carries command parameters to and from JSON. The readers go through Member, which turns a
 * missing or non-object parameter into null, so each reader falls back to an empty or zero result.
 * Lines and photos travel as ids and source paths and are looked up again in the project or photo
 * manager at reading, so a journal stays readable when some of them are gone.
 */
#include "wayfarn/JournalParams.h"

#include <memory>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "utJsonValue.h"
#include "vrkObj.h"
#include "vrkProject.h"

namespace journal {
namespace {

const utJsonValue_C* Member(utJsonValue_C* param, const char16_t* key) {
  if (param == nullptr || param->GetObject() == nullptr) return nullptr;
  return param->ObjectGetOrAdd(key);
}

const utJsonValue_C::Array* ArrayMember(utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C* value = Member(param, key);
  return value != nullptr ? value->GetArray() : nullptr;
}

}  // namespace

utWString_C Text(utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C* value = Member(param, key);
  const utWString_C* text = value != nullptr ? value->GetString() : nullptr;
  return text != nullptr ? *text : utWString_C();
}

// Narrowed to 32 bits, so larger numbers do not come back whole.
int32_t Int(utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C* value = Member(param, key);
  return value != nullptr ? static_cast<int32_t>(value->GetInt64(0)) : 0;
}

// Appends to lines without clearing it; an id given twice adds its line twice.
void Lines(utJsonValue_C* param, const char16_t* key, const vrkProject_C* project, utList_C<vrkLine_C*>& lines) {
  const utJsonValue_C::Array* ids = ArrayMember(param, key);
  if (ids == nullptr || project == nullptr) return;
  for (const utJsonValue_C& id : *ids) {
    // Without this test GetInt64 would turn true into 1 and pick the line with that id.
    if (id.GetType() != utJsonValue_C::TypeInt && id.GetType() != utJsonValue_C::TypeDouble) continue;
    vrkObj_C* found = project->FindObject(kVrkLine, static_cast<int32_t>(id.GetInt64(0)));
    if (found != nullptr) lines.AddTail(static_cast<vrkLine_C*>(found));
  }
}

std::vector<CPhoto*> Photos(utJsonValue_C* param, const char16_t* key, const CPhotoManager& photos) {
  std::vector<CPhoto*> found;
  const utJsonValue_C::Array* paths = ArrayMember(param, key);
  if (paths == nullptr) return found;
  for (const utJsonValue_C& path : *paths) {
    const utWString_C* text = path.GetString();
    if (text == nullptr || text->IsEmpty()) continue;
    if (CPhoto* photo = photos.FindPhoto(std::u16string(text->GetStr(), text->GetLength()))) found.push_back(photo);
  }
  return found;
}

void SetText(utJsonValue_C& object, const char16_t* key, const utWString_C& text) {
  object.ObjectSet(key, std::make_unique<utJsonValue_C>(text));
}

void SetInt(utJsonValue_C& object, const char16_t* key, int32_t value) {
  object.ObjectSet(key, std::make_unique<utJsonValue_C>(static_cast<int>(value)));
}

// An empty list still writes the member, as an empty array. Lines with the ids 7 and 3 give [7,
// 3], which Lines reads back in that order.
void SetLineIds(utJsonValue_C& object, const char16_t* key, const utList_C<vrkLine_C*>& lines) {
  auto ids = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  // GetNext moves pos on, so the loop has no step of its own; null entries are not allowed.
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;)
    ids->ArrayAppend(std::make_unique<utJsonValue_C>(static_cast<int>(utList_C<vrkLine_C*>::GetNext(pos)->GetID())));
  object.ObjectSet(key, std::move(ids));
}

// Writes the source path, the text that Photos hands to FindPhoto when reading.
void SetPhotoPaths(utJsonValue_C& object, const char16_t* key, const std::vector<CPhoto*>& photos) {
  auto paths = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const CPhoto* photo : photos)
    paths->ArrayAppend(std::make_unique<utJsonValue_C>(utWString_C(photo->GetSourcePath().c_str())));
  object.ObjectSet(key, std::move(paths));
}

}  // namespace journal
