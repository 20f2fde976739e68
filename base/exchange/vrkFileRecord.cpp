/*
 * Creates, titles, links and deletes media file records in a project's object store. The link from
 * an owner is a separate FTag that holds the type and identifier of its owner, so binding and
 * unbinding mean finding, adding or deleting such tags. The operations on an existing record first
 * get the store through StoreOf and stop when there is none.
 */
#include "vrkFileRecord.h"

#include "utList.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

bool IsOwner(const vrkObj_C* object) {
  return vrkProject_C::IsOfType(object, kVrkPOI) || vrkProject_C::IsOfType(object, kVrkWP);
}

// The store of a live file record, else null.
vrkObjStore_C* StoreOf(const vrkFile_C* file) {
  return vrkProject_C::IsOfType(file, kVrkFileD) ? file->GetStore() : nullptr;
}

// The FTags from the owner (any owner for null) to the record, in store order.
void FileTags(vrkObjStore_C& store, const vrkFile_C* file, const vrkObj_C* owner, utList_C<vrkTag_C*>& tags) {
  // Type and identifier 0 stand for any owner in this query.
  store.GetByLink(tags, kVrkFTag, owner ? owner->GetTypeCode() : 0, owner ? owner->GetID() : 0, kVrkFileD,
                  file->GetID());
}

}  // namespace

vrkFile_C* CreateFileRecord(vrkProject_C* project, const char16_t* name, const char16_t* path, uint8_t kind,
                            const char16_t* text, const vrkObj_C* owner) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store || !name || (owner && !IsOwner(owner))) return nullptr;
  vrkFile_C* file = store->CreateTagD(kVrkFileD, name, path, kind, text);
  if (!file) return nullptr;
  // The record must exist before a link can point to it. When the link is refused the new record
  // is deleted again, so the caller gets both or nothing.
  if (owner && !store->CreateLink(kVrkFTag, owner, file)) {
    store->Delete(file, false);
    return nullptr;
  }
  return file;
}

namespace vrkFile {

void Delete(vrkFile_C* file) {
  vrkObjStore_C* store = StoreOf(file);
  if (!store) return;
  // The links go first, so that none is left pointing to a deleted record.
  RemoveTags(file);
  store->Delete(file, false);
}

bool SetText(vrkFile_C* file, const char16_t* text) {
  // The record's userText is touched only once StoreOf has found the record live.
  return StoreOf(file) && file->SetText(file->userText, text, true);
}

bool TagToObject(const vrkFile_C* file, const vrkObj_C* owner, bool replace) {
  vrkObjStore_C* store = StoreOf(file);
  if (!store || !IsOwner(owner)) return false;
  utList_C<vrkTag_C*> tags;
  FileTags(*store, file, nullptr, tags);
  for (utListNode_S* pos = tags.GetHeadPosition(); pos;) {
    // GetNext moves on before the tag is deleted, and the list is separate from the store, so
    // deleting does not disturb the walk. With replace, a link from the same owner goes too and is
    // made anew below.
    vrkTag_C* tag = utList_C<vrkTag_C*>::GetNext(pos);
    if (replace) {
      store->Delete(tag, false);
    } else if (tag->startType == owner->GetTypeCode() && tag->startId == owner->GetID()) {
      // A POI and a waypoint may share an identifier: the owner is matched by type and id.
      return true;
    }
  }
  return store->CreateLink(kVrkFTag, owner, file) != nullptr;
}

void UntagObject(const vrkFile_C* file, const vrkObj_C* owner) {
  vrkObjStore_C* store = StoreOf(file);
  if (!store) return;
  utList_C<vrkTag_C*> tags;
  FileTags(*store, file, owner, tags);
  for (utListNode_S* pos = tags.GetHeadPosition(); pos;)
    store->Delete(utList_C<vrkTag_C*>::GetNext(pos), false);
}

}  // namespace vrkFile
