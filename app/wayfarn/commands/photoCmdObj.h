#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utWString.h"

class CPhoto;
struct vrkPOI_C;

// Which photos a shot-time shift changes.
enum PhotoShiftScope : int32_t { kShiftAllPhotos = 0, kShiftSelectedPhotos = 1, kShiftByCamera = 2 };

// A shot-time shift: later or earlier by days, hours, minutes and seconds.
struct PhotoShift_S {
  PhotoShiftScope scope = kShiftAllPhotos;
  utWString_C cameraName;
  bool later = false;
  int32_t days = 0;
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
};

// Wayfarn's photo commands over the photo manager: add photos from a folder or files, remove,
// bind to and release from placemarks, write positions into the files, shift shot times. Each
// operation owns its outcome record (status 1 "true" when done, 2 "false" when the user cancelled
// its progress dialog, 0 when its precondition failed) and stores nothing in the command manager.
// User-interface thread only.
class photoCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 8;
  // Pages of the main frame's right-hand tabs that show photos and media.
  static constexpr int32_t kPhotoPage = 3;
  static constexpr int32_t kMediaPage = 4;
  using SelectedPhotos_F = std::function<std::vector<CPhoto*>()>;
  using ShowPage_F = std::function<void(int32_t page)>;

  static photoCmdObj_C& Instance();
  ~photoCmdObj_C() override;

  void RegisterCommands() override;

  // The photos selected in the photo list (set by the list).
  void SetSelectedPhotos(SelectedPhotos_F selected) { m_selected = std::move(selected); }
  // Brings a page of the main frame's right-hand tabs to the front (set by the frame).
  void SetShowPage(ShowPage_F show) { m_showPage = std::move(show); }

  cmdResult_S* AddPhotoFromFolder(const utWString_C& folder);
  cmdResult_S* AddPhotoFromFiles(const std::vector<utWString_C>& paths);
  cmdResult_S* RemovePhoto(CPhoto* photo);
  cmdResult_S* AttachPhoto(vrkPOI_C* placeMark, const std::vector<utWString_C>& paths);
  cmdResult_S* DetachPhoto(const std::vector<CPhoto*>& photos);
  // What each photo of the trip is bound to, taken before a dialog over a new placemark may attach
  // photos to it.
  struct PhotoBinding_S {
    const CPhoto* photo;
    uint8_t typeCode;
    int32_t id;
    bool manual;
  };
  using PhotoBindings = std::vector<PhotoBinding_S>;
  static PhotoBindings Bindings();
  // Takes away a new placemark whose dialog was cancelled, with what the dialog attached: a photo
  // the trip held before gets its former binding back, the others leave the trip.
  void DiscardPlacemark(vrkPOI_C* placeMark, const PhotoBindings& before);
  cmdResult_S* PhotoGeoTag();
  cmdResult_S* ShiftPhotoTime(const PhotoShift_S& shift);

  static cmdResult_S* Cmd_addPhotoFromFolder(utJsonValue_C* param);
  static cmdResult_S* Cmd_addPhotoFromFiles(utJsonValue_C* param);
  static cmdResult_S* Cmd_removePhoto(utJsonValue_C* param);
  static cmdResult_S* Cmd_attachPhoto(utJsonValue_C* param);
  static cmdResult_S* Cmd_detachPhoto(utJsonValue_C* param);
  static cmdResult_S* Cmd_photoGeoTag(utJsonValue_C* param);
  static cmdResult_S* Cmd_uploadPhoto2Flickr(utJsonValue_C* param);
  static cmdResult_S* Cmd_shiftPhotoTime(utJsonValue_C* param);

  // "sign:days:hours:minutes:seconds"; missing or unreadable fields read as 0, the sign "+" alone
  // means later.
  static PhotoShift_S ParseTimePeriod(const utWString_C& period);

 private:
  photoCmdObj_C();
  // After photos or media were added: sort, bind, tell, show their page.
  void Added(int32_t photosBefore, int32_t mediaBefore);

  int32_t m_listener = 0;
  SelectedPhotos_F m_selected;
  ShowPage_F m_showPage;
  static bool s_registered;
};
