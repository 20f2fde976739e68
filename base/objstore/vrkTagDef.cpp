#include "utList.h"
#include "vrkObj.h"
#include "vrkObjStore.h"

namespace {

constexpr const char16_t* kShowName = u"_CAShowName";
constexpr const char16_t* kAppStr = u"_CAAppStr";

vrkProp_C* TextProperty(const vrkTagDef_C* tagDef, const char16_t* name) {
  vrkObjStore_C* store = tagDef->GetStore();
  return store ? store->GetProperty(kVrkPropText, tagDef, name) : nullptr;
}

bool SetTextProperty(vrkTagDef_C* tagDef, const char16_t* name, const char16_t* text) {
  vrkObjStore_C* store = tagDef->GetStore();
  if (!store || !text) return false;
  if (vrkProp_C* prop = TextProperty(tagDef, name)) return prop->SetText(prop->textValue, text, true);
  return store->CreatePropText(kVrkPropText, tagDef, name, text, 0) != nullptr;
}

// Points one end of the link at the object: one save when its type or identifier differs.
bool SetLinkEnd(vrkTag_C* link, uint8_t& type, int32_t& id, const vrkObj_C* object) {
  if (!object) {
    link->Delete();
    return true;
  }
  if (type == object->typeCode && id == object->id) return true;
  type = object->typeCode;
  id = object->id;
  return link->Save();
}

}  // namespace

vrkTagDef_C* CreateTagDef(vrkObjStore_C* store, const char16_t* name, const char16_t* showName,
                          const char16_t* appStr) {
  if (!store || !store->IsOpen()) return nullptr;
  vrkTagDef_C* tagDef = store->CreateTagD(kVrkTagD, name, nullptr, 0, nullptr);
  if (!tagDef) return nullptr;
  if (showName) store->CreatePropText(kVrkPropText, tagDef, kShowName, showName, 0);
  if (appStr) store->CreatePropText(kVrkPropText, tagDef, kAppStr, appStr, 0);
  return tagDef;
}

vrkTag_C* CreateNameTag(vrkObjStore_C* store, const vrkObj_C* object, const vrkTagDef_C* tagDef) {
  if (!store || !object || !tagDef) return nullptr;
  return store->CreateLink(kVrkNTag, object, tagDef);
}

void vrkTagDef_C::Delete() {
  vrkObjStore_C* store = GetStore();
  if (!store) return;
  utList_C<vrkTag_C*> links;
  GetNameTags(links);
  for (utListNode_S* pos = links.GetHeadPosition(); pos;)
    store->Delete(utList_C<vrkTag_C*>::GetNext(pos), false);
  store->Delete(this, false);
}

bool vrkTagDef_C::SetShowName(const char16_t* text) { return SetTextProperty(this, kShowName, text); }
bool vrkTagDef_C::SetAppStr(const char16_t* text) { return SetTextProperty(this, kAppStr, text); }
bool vrkTagDef_C::HasShowName() const { return TextProperty(this, kShowName) != nullptr; }

const char16_t* vrkTagDef_C::GetShowName() const {
  const vrkProp_C* prop = TextProperty(this, kShowName);
  return prop ? prop->textValue : nullptr;
}

const char16_t* vrkTagDef_C::GetAppStr() const {
  const vrkProp_C* prop = TextProperty(this, kAppStr);
  return prop ? prop->textValue : nullptr;
}

int32_t vrkTagDef_C::GetNameTags(utListBase_C& list) const {
  vrkObjStore_C* store = GetStore();
  return store ? store->GetByLink(list, kVrkNTag, 0, 0, kVrkTagD, id) : 0;
}

void vrkTag_C::Delete() {
  if (vrkObjStore_C* store = GetStore()) store->Delete(this, false);
}

bool vrkTag_C::SetStart(const vrkObj_C* object) { return SetLinkEnd(this, startType, startId, object); }
bool vrkTag_C::SetEnd(const vrkObj_C* object) { return SetLinkEnd(this, endType, endId, object); }

vrkPOI_C* vrkTag_C::GetStartPOI() const {
  vrkObjStore_C* store = GetStore();
  return store ? static_cast<vrkPOI_C*>(store->Find(kVrkPOI, startId)) : nullptr;
}

vrkTagDef_C* vrkTag_C::GetEndTagDef() const {
  vrkObjStore_C* store = GetStore();
  return store ? static_cast<vrkTagDef_C*>(store->Find(kVrkTagD, endId)) : nullptr;
}
