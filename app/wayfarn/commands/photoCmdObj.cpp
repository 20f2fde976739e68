/*
 * Carries out the photo commands of a trip: adding and removing photos, tying them to placemarks,
 * writing positions into their files and shifting their times. An operation that has something to
 * do journals its parameters first, lets the shared photo manager do the work and then sends
 * messages so that the views follow. Writing to the photo files runs behind a progress runner
 * whose cancelled state decides the answer. The Cmd_ functions rebuild the arguments from
 * journalled parameters and call the same methods.
 */
#include "wayfarn/commands/photoCmdObj.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "wayfarn/commands/AppMainFrame.h"
#include "CPDlgThread.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/JournalParams.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/TripIdentityMaps.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "cmdOutcome.h"
#include "utJsonValue.h"
#include "utMsgHub.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

constexpr cmdEntry_S kCommands[] = {
    {u"addPhotoFromFolder", &photoCmdObj_C::Cmd_addPhotoFromFolder},
    {u"addPhotoFromFiles", &photoCmdObj_C::Cmd_addPhotoFromFiles},
    {u"removePhoto", &photoCmdObj_C::Cmd_removePhoto},
    {u"attachPhoto", &photoCmdObj_C::Cmd_attachPhoto},
    {u"detachPhoto", &photoCmdObj_C::Cmd_detachPhoto},
    {u"photoGeoTag", &photoCmdObj_C::Cmd_photoGeoTag},
    {u"uploadPhoto2Flickr", &photoCmdObj_C::Cmd_uploadPhoto2Flickr},
    {u"shiftPhotoTime", &photoCmdObj_C::Cmd_shiftPhotoTime},
};
// The count goes to RegisterTableOnce beside the table, so the two have to agree; a row too many
// or too few stops the build.
static_assert(std::size(kCommands) == photoCmdObj_C::kCommandCount);

// Incoming messages are not used. Registering yields the id in m_listener, which goes out with
// each message sent from here.
int32_t Ignore(int32_t, int32_t, utHubParam_C, void*) { return 0; }

CPhotoManager& Photos() { return CPhotoManager::GetInstance(); }

std::u16string Std(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

void Journal(const char16_t* name, const utJsonValue_C& param) { cmdMgr_C::Instance().LogCall(name, &param); }

std::vector<std::u16string> StdPaths(const std::vector<utWString_C>& paths) {
  std::vector<std::u16string> std;
  for (const utWString_C& path : paths) std.push_back(Std(path));
  return std;
}

std::unique_ptr<utJsonValue_C> TextArray(const std::vector<utWString_C>& texts) {
  auto array = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const utWString_C& text : texts) array->ArrayAppend(std::make_unique<utJsonValue_C>(text));
  return array;
}

// Takes only the string items: an array of "a.jpg", 5 and "b.jpg" gives two texts. A null
// parameter, a value that is no object or a member that is no array gives an empty list, on which
// the add and attach methods do nothing.
std::vector<utWString_C> Texts(utJsonValue_C* param, const char16_t* key) {
  std::vector<utWString_C> texts;
  if (param == nullptr || param->GetObject() == nullptr) return texts;
  const utJsonValue_C::Array* array = param->ObjectGetOrAdd(key)->GetArray();
  if (array == nullptr) return texts;
  for (const utJsonValue_C& item : *array) {
    if (const utWString_C* text = item.GetString()) texts.push_back(*text);
  }
  return texts;
}

// Status 2 when the user stopped the run, else 1: a run the user stopped left files undone, and
// answering it as done would tell a replay or a caller that every file was written. The
// broadcasts go out either way.
cmdResult_S* Finished(cmdResult_S& outcome, const CPDlgThread& runner) {
  return cmdOutcome::Done(outcome, !runner.IsCancelled());
}

// After a run that left the photos made read-only unchanged: the user learns which they are.
void TellReadOnly(CPDlgThread& runner, const CPhotoManager::ReadOnlyNames& readOnly) {
  // Without names nothing happens, so callers can pass the list on unchecked, even after a run
  // that shifted no photo.
  if (readOnly.empty()) return;
  runner.Collapse();
  std::u16string names;
  for (const std::u16string& name : readOnly) names += (names.empty() ? u"" : u"\n") + name;
  XMessageBox(GetAppMainFrame(),
              FormatLangString(LoadWholeLangString(IDS_PHOTOS_READ_ONLY).GetStr(), {utWString_C(names.c_str())}).GetStr(),
              kWayfarnAppName, XMB::kOk | XMB::kIconExclamation, nullptr);
}

// Cmd_shiftPhotoTime compares against "selPhotos" and "byCamera", so these must stay the same in
// both places. "allPhotos" matches nothing there and leaves the scope as it was.
const char16_t* RuleName(PhotoShiftScope scope) {
  switch (scope) {
    case kShiftSelectedPhotos:
      return u"selPhotos";
    case kShiftByCamera:
      return u"byCamera";
    default:
      return u"allPhotos";
  }
}

}  // namespace

bool photoCmdObj_C::s_registered = false;

photoCmdObj_C& photoCmdObj_C::Instance() {
  static photoCmdObj_C instance;
  return instance;
}

photoCmdObj_C::photoCmdObj_C() { m_listener = GetPrjMsgHub().Register(&Ignore, nullptr); }

photoCmdObj_C::~photoCmdObj_C() { GetPrjMsgHub().Unregister(m_listener); }

void photoCmdObj_C::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

// Tells what was added from the counts the caller took before the read, which also works for a
// read stopped halfway. With 10 photos before and 12 after and the media unchanged, only the photo
// message goes out. Sorting and binding come first so that the receivers find the list in its
// final state.
void photoCmdObj_C::Added(int32_t photosBefore, int32_t mediaBefore) {
  Photos().SortByTime();
  Photos().RebindPhotos();
  const bool photos = Photos().GetPhotoCount() > photosBefore;
  const bool media = Photos().GetMediaCount() > mediaBefore;
  if (photos) PhotosChangedMsg::Send(m_listener, kPhotosAdded);
  if (media) MediaChangedMsg::Send(m_listener, kMediaAdded);
  // When both kinds were added, the photo page is the one shown.
  if (m_showPage && (photos || media)) m_showPage(photos ? kPhotoPage : kMediaPage);
}

// The adds answer as Finished does: status 2 when the user stopped the read.
cmdResult_S* photoCmdObj_C::AddPhotoFromFolder(const utWString_C& folder) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetText(param, u"folderName", folder);
  Journal(u"addPhotoFromFolder", param);
  // Both counts must be taken before loading, or Added would see no difference and send nothing.
  const int32_t photos = Photos().GetPhotoCount();
  const int32_t media = Photos().GetMediaCount();
  const bool ended = Photos().LoadPhotos(Std(folder), false);
  Added(photos, media);
  return cmdOutcome::Done(outcome, ended);
}

cmdResult_S* photoCmdObj_C::AddPhotoFromFiles(const std::vector<utWString_C>& paths) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // Answers with the freshly reset record before anything is journalled, so an empty call leaves
  // no trace for a replay.
  if (paths.empty()) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  param.ObjectSet(u"fileNameList", TextArray(paths));
  Journal(u"addPhotoFromFiles", param);
  const int32_t photos = Photos().GetPhotoCount();
  const int32_t media = Photos().GetMediaCount();
  const bool ended = Photos().AddPhotoFiles(StdPaths(paths));
  Added(photos, media);
  return cmdOutcome::Done(outcome, ended);
}

cmdResult_S* photoCmdObj_C::RemovePhoto(CPhoto* photo) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (photo == nullptr) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  // The path has to be read now, because the photo is gone after the removal below.
  journal::SetText(param, u"photoName", utWString_C(photo->GetSourcePath().c_str()));
  Journal(u"removePhoto", param);
  // The photo may take its placemark along: the placemark is told of only while it lives.
  vrkObj_C* bound = photo->GetBoundObject();
  // Type code and id are noted while the object surely exists. After the removal the pointer may
  // be stale, so it is only compared with null, and the object is looked up anew by code and id.
  const uint8_t code = vrkProject_C::GetTypeCode(bound);
  const int32_t id = bound != nullptr ? bound->GetID() : 0;
  Photos().RemovePhoto(photo);
  vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
  vrkObj_C* still = bound != nullptr && trip != nullptr ? trip->FindObject(code, id) : nullptr;
  TellTripChange(m_listener, kTripObjectEdited, still);
  PhotosChangedMsg::Send(m_listener, kPhotosRemoved);
  return cmdOutcome::Done(outcome, true);
}

cmdResult_S* photoCmdObj_C::AttachPhoto(vrkPOI_C* placeMark, const std::vector<utWString_C>& paths) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (placeMark == nullptr || paths.empty()) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  // The callback below captures this id and not the pointer. If the placemark is gone by the time
  // a photo is listed, the lookup gives null and the photo stays unbound.
  const int32_t placeMarkId = placeMark->GetID();
  journal::SetInt(param, u"placemarkId", placeMarkId);
  param.ObjectSet(u"photoAry", TextArray(paths));
  Journal(u"attachPhoto", param);
  // Each photo is bound as it is listed, to the placemark as the trip holds it then.
  const bool ended = Photos().AddPhotoFiles(StdPaths(paths), [placeMarkId](CPhoto* photo) {
    vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
    if (vrkObj_C* placeMark = trip != nullptr ? trip->FindObject(kVrkPOI, placeMarkId) : nullptr)
      photo->BindToObject(placeMark, true, nullptr);
  });
  Photos().SortByTime();
  PhotosChangedMsg::Send(m_listener, kPhotosAdded);
  return cmdOutcome::Done(outcome, ended);
}

cmdResult_S* photoCmdObj_C::DetachPhoto(const std::vector<CPhoto*>& photos) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  if (photos.empty()) return &outcome;
  utJsonValue_C param(utJsonValue_C::TypeObject);
  journal::SetPhotoPaths(param, u"photoAry", photos);
  Journal(u"detachPhoto", param);
  for (CPhoto* photo : photos) {
    // Must be read before the binding is cleared, since afterwards the photo no longer knows which
    // object has to be announced as changed.
    vrkObj_C* bound = photo->GetBoundObject();
    photo->BindToObject(nullptr, false, nullptr);
    if (bound != nullptr) TellTripChange(m_listener, kTripObjectEdited, bound);
  }
  Photos().SortByTime();
  PhotosChangedMsg::Send(m_listener, kPhotosRemoved);
  return cmdOutcome::Done(outcome, true);
}

// Notes type code and id instead of a pointer, so a former object can be looked up later even if
// others were deleted meanwhile. An unbound photo gets id 0, which DiscardPlacemark takes as no
// former object.
photoCmdObj_C::PhotoBindings photoCmdObj_C::Bindings() {
  PhotoBindings bindings;
  for (const auto& photo : Photos().Photos()) {
    const vrkObj_C* bound = photo->GetBoundObject();
    bindings.push_back({photo.get(), vrkProject_C::GetTypeCode(bound), bound != nullptr ? bound->GetID() : 0,
                        photo->IsManualBinding()});
  }
  return bindings;
}

// Takes back a placemark with the help of a snapshot that Bindings() made earlier. Suppose one
// photo was bound to a track, a second was unbound and a third was added since: the first returns
// to its track, the second is unbound again and the third is removed from the trip.
void photoCmdObj_C::DiscardPlacemark(vrkPOI_C* placeMark, const PhotoBindings& before) {
  vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
  if (placeMark == nullptr || trip == nullptr) return;
  std::vector<CPhoto*> attached;
  // Collected into a separate list first, because the loop changes the very bindings this query
  // goes by.
  Photos().GetPhotosOfObject(placeMark, attached);
  for (CPhoto* photo : attached) {
    const auto was = std::find_if(before.begin(), before.end(),
                                  [photo](const PhotoBinding_S& binding) { return binding.photo == photo; });
    if (was == before.end()) {
      RemovePhoto(photo);
      continue;
    }
    vrkObj_C* former = was->id != 0 ? trip->FindObject(was->typeCode, was->id) : nullptr;
    // The manual mark is restored only together with an object that still exists; otherwise the
    // photo ends up unbound and unmarked.
    photo->BindToObject(former, former != nullptr && was->manual, nullptr);
    if (former != nullptr) TellTripChange(m_listener, kTripObjectEdited, former);
  }
  // A record left behind would be reused by the next placemark, photo tags and list row included.
  // The views heard of the placemark only through a photo attached to it.
  if (attached.empty()) {
    DeletePOI(placeMark);
    return;
  }
  TripIdentityMaps::Instance().SetProject(trip);
  DeletePlaceMark(placeMark, m_listener);
}

cmdResult_S* photoCmdObj_C::PhotoGeoTag() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"photoGeoTag");
  CPDlgThread runner;
  StartPhotoRunner(runner, IDS_PHOTO_GEOTAGGING);
  // The files are written on the worker; the photos learn of it here.
  const CPhotoManager::ReadOnlyNames readOnly =
      Photos().SaveGPSData(runner.TextProgress(), OnPhotoRunner(runner));
  PhotosChangedMsg::Send(m_listener, kPhotoGpsWritten);
  // The photo list shows the positions written.
  if (m_showPage && Photos().GetPhotoCount() > 0) m_showPage(kPhotoPage);
  TellReadOnly(runner, readOnly);
  return Finished(outcome, runner);
}

cmdResult_S* photoCmdObj_C::ShiftPhotoTime(const PhotoShift_S& shift) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param(utJsonValue_C::TypeObject);
  // One day, 2 hours, 30 minutes and 0 seconds later gives "+:1:2:30:0". The colon after the sign
  // makes the sign a field of its own, as ParseTimePeriod expects.
  const std::u16string period = (shift.later ? u"+" : u"-") + std::u16string(u":") +
                                utFromUtf8(std::to_string(shift.days) + ":" + std::to_string(shift.hours) + ":" +
                                           std::to_string(shift.minutes) + ":" + std::to_string(shift.seconds));
  journal::SetText(param, u"timePeriod", utWString_C(period.c_str()));
  if (shift.scope == kShiftByCamera) journal::SetText(param, u"cameraName", shift.cameraName);
  journal::SetText(param, u"shiftPhotoRule", utWString_C(RuleName(shift.scope)));
  Journal(u"shiftPhotoTime", param);
  CPDlgThread runner;
  StartPhotoRunner(runner, IDS_PHOTO_SHIFTING);
  MediaPickedMsg::Send(m_listener, nullptr);
  // Stays empty without a selection callback, with nothing selected, or with an empty or unmatched
  // camera name. Then no shift runs below, but the messages and the answer still follow.
  std::vector<CPhoto*> chosen;
  if (shift.scope == kShiftSelectedPhotos && m_selected) chosen = m_selected();
  if (shift.scope == kShiftByCamera && !shift.cameraName.IsEmpty()) Photos().GetPhotosByCamera(chosen, Std(shift.cameraName));
  // The files are written on the worker; the photos take their new times here.
  CPhotoManager::ReadOnlyNames readOnly;
  if (shift.scope == kShiftAllPhotos) {
    Photos().ShiftAllTimes(shift.later, shift.days, shift.hours, shift.minutes, shift.seconds,
                           runner.TextProgress(), OnPhotoRunner(runner), &readOnly);
  } else if (!chosen.empty()) {
    Photos().ShiftPhotoTimes(chosen, shift.later, shift.days, shift.hours, shift.minutes, shift.seconds,
                             runner.TextProgress(), OnPhotoRunner(runner), &readOnly);
  }
  // Has to follow the shift, so that the bindings are renewed with the new times in place.
  Photos().RebindPhotos();
  runner.Close();
  TellTripChange(m_listener, kTripPhotoTimesChanged, nullptr);
  TellReadOnly(runner, readOnly);
  return Finished(outcome, runner);
}

// Reads "+:1:2:30:0" as later by 1 day, 2 hours and 30 minutes. Missing fields count as 0, so
// "-:0:1" is one hour earlier, and any first field other than "+" means earlier.
PhotoShift_S photoCmdObj_C::ParseTimePeriod(const utWString_C& period) {
  PhotoShift_S shift;
  const std::u16string text = Std(period);
  std::vector<std::u16string> fields;
  size_t start = 0;
  for (size_t colon = text.find(u':'); ; colon = text.find(u':', start)) {
    fields.push_back(text.substr(start, colon == std::u16string::npos ? std::u16string::npos : colon - start));
    // The last field is stored before the loop ends, so there is at least one entry and fields[0]
    // below is valid even for an empty text.
    if (colon == std::u16string::npos) break;
    start = colon + 1;
  }
  shift.later = fields[0] == u"+";
  // The order must match the one ShiftPhotoTime writes; field 0 is the sign, hence the i + 1
  // below.
  int32_t* values[] = {&shift.days, &shift.hours, &shift.minutes, &shift.seconds};
  for (size_t i = 0; i < std::size(values); ++i)
    *values[i] = i + 1 < fields.size() ? utWString_C(fields[i + 1].c_str()).ToInt() : 0;
  return shift;
}

cmdResult_S* photoCmdObj_C::Cmd_addPhotoFromFolder(utJsonValue_C* param) {
  return Instance().AddPhotoFromFolder(journal::Text(param, u"folderName"));
}

cmdResult_S* photoCmdObj_C::Cmd_addPhotoFromFiles(utJsonValue_C* param) {
  return Instance().AddPhotoFromFiles(Texts(param, u"fileNameList"));
}

cmdResult_S* photoCmdObj_C::Cmd_removePhoto(utJsonValue_C* param) {
  const utWString_C name = journal::Text(param, u"photoName");
  // A missing name or an unknown path ends as null, and RemovePhoto then changes nothing.
  return Instance().RemovePhoto(name.IsEmpty() ? nullptr : Photos().FindPhoto(Std(name)));
}

cmdResult_S* photoCmdObj_C::Cmd_attachPhoto(utJsonValue_C* param) {
  vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
  // Searching only under kVrkPOI is what makes the cast below valid. Without a trip or a match the
  // result is null, and AttachPhoto returns without journalling.
  vrkObj_C* found = trip != nullptr ? trip->FindObject(kVrkPOI, journal::Int(param, u"placemarkId")) : nullptr;
  return Instance().AttachPhoto(static_cast<vrkPOI_C*>(found), Texts(param, u"photoAry"));
}

cmdResult_S* photoCmdObj_C::Cmd_detachPhoto(utJsonValue_C* param) {
  return Instance().DetachPhoto(journal::Photos(param, u"photoAry", Photos()));
}

cmdResult_S* photoCmdObj_C::Cmd_photoGeoTag(utJsonValue_C*) { return Instance().PhotoGeoTag(); }

cmdResult_S* photoCmdObj_C::Cmd_uploadPhoto2Flickr(utJsonValue_C*) {
  static cmdResult_S outcome;
  return cmdOutcome::Reset(outcome);
}

cmdResult_S* photoCmdObj_C::Cmd_shiftPhotoTime(utJsonValue_C* param) {
  PhotoShift_S shift = ParseTimePeriod(journal::Text(param, u"timePeriod"));
  const utWString_C rule = journal::Text(param, u"shiftPhotoRule");
  const std::u16string name = Std(rule);
  // The journal keeps the rule and not the photos, so a replay shifts whatever is selected at that
  // moment.
  if (name == u"selPhotos") shift.scope = kShiftSelectedPhotos;
  if (name == u"byCamera") {
    shift.scope = kShiftByCamera;
    // Read only for this rule, just as ShiftPhotoTime journals the camera name only for it.
    shift.cameraName = journal::Text(param, u"cameraName");
  }
  return Instance().ShiftPhotoTime(shift);
}
