#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CPhotoManager.h"
#include "MapPageWriter.h"
#include "utList.h"

class CPhoto;
struct vrkLine_C;

// Wayfarn's trip map pages: the chosen tracks and photos of the open trip on a Leaflet map, with the
// program's page files and the photo pictures in the resource folder. The folder form links its
// scripts; the preview form embeds the picture viewer so that it can be packed into one MHT file.
// The photo copying may be handed to a progress runner.
class TripMapPageWriter : public MapPageWriter {
 public:
  // The photo copying of a page: called on the interface thread, it reports to the progress
  // function and makes the copies through the photo run it is given (CPhotoManager::ExportPhotoFiles).
  using Copy_F =
      std::function<void(const PhotoProgress_F& progress, const CPhotoManager::PhotoRun_F& run)>;
  // Runs copy, for example with a progress runner's worker as the photo run; by default the copy runs
  // on the spot without progress.
  using PhotoCopy_F = std::function<void(const Copy_F& copy)>;

  explicit TripMapPageWriter(Navigate_F browser = {}, PhotoCopy_F photoCopy = {});

  // The lines of the open trip (none without one) and every photo of the photo manager.
  static std::vector<vrkLine_C*> TripLines();
  static std::vector<vrkLine_C*> LinesOf(const utList_C<vrkLine_C*>& list);
  static std::vector<CPhoto*> TripPhotos();

  // The page packed into one MHT file: the trip's photo placemarks with their names, texts and
  // pictures, without scripts (viewers run none in such a file), as "page.htm" with each picture
  // once in "photo/" of a new private temporary folder. Returns the folder (empty when none could be
  // made); pagePath gets the page's path, written whether all of it was. The caller removes the
  // folder with RemovePreviewFolder.
  QString WriteArchivePage(QString& pagePath, const std::vector<CPhoto*>& photos, int32_t photoSize,
                           bool& written, MapPageFailure_S& failure);

 protected:
  bool WritePage(const MapPageTarget_S& target, const std::vector<vrkLine_C*>& lines,
                 const std::vector<CPhoto*>& photos, int32_t photoSize, MapPageFailure_S& failure) override;

 private:
  // The photos' pictures into folder, thumbnails too when asked; false after a Cancel, or when the
  // disk refused a copy, which `failure` names with the reason.
  bool CopyPhotos(const std::u16string& folder, const std::vector<CPhoto*>& photos, int32_t photoSize,
                  bool thumbnails, MapPageFailure_S& failure) const;

  PhotoCopy_F m_photoCopy;
};
