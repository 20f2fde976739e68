#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CPhotoManager.h"
#include "utList.h"
#include "utWString.h"

class CPhoto;
class utJsonValue_C;
struct vrkLine_C;

// Writes trip map pages: the chosen tracks and photos of the open trip on a Leaflet map, as an HTML
// file with a resource folder "<base>.files" beside it holding the program's page assets and the
// photo pictures. The folder form links its scripts; the preview form embeds the picture viewer so
// that it can be packed into one MHT file. Folders are "/" separated and end with "/". Runs on the
// user-interface thread; the photo copying may be handed to a progress runner.
class MapPageWriter {
 public:
  // Shows a written page (a browser's navigation); none for a writer that only writes files.
  using Navigate_F = std::function<void(const utWString_C& pagePath)>;
  // The photo copying of a page: called on the user-interface thread, it reports to the progress
  // function and makes the copies through the offload it is given (CPhotoManager::ExportPhotoFiles).
  using Copy_F =
      std::function<void(const PhotoProgress_F& progress, const CPhotoManager::Offload_F& offload)>;
  // Runs copy, for example with a progress runner's worker as the offload; by default the copy runs
  // on the spot without progress.
  using PhotoCopy_F = std::function<void(const Copy_F& copy)>;

  explicit MapPageWriter(Navigate_F browser = {}, PhotoCopy_F photoCopy = {});

  // One page. lines null: the active trip's lines (none without a trip); photos null: every photo
  // of the photo manager. photoSize 0 copies the photo files unchanged. False when the page resources
  // could not be copied, the photo copies were cancelled (no page is written then) or the page could
  // not be written.
  bool WriteMapPage(const utWString_C& folder, const utWString_C& pagePath, const utWString_C& baseName,
                    bool preview, const utList_C<vrkLine_C*>* lines, const std::vector<CPhoto*>* photos,
                    int32_t photoSize);
  // The preview form as "preview.htm" in a new private temporary folder, shown in the browser when
  // written. Returns the folder (empty when none could be made, and then nothing is written);
  // pagePath gets the page's path. The caller removes the folder with RemovePreviewFolder.
  utWString_C WritePreview(utWString_C& pagePath, const utList_C<vrkLine_C*>* lines,
                           const std::vector<CPhoto*>* photos, int32_t photoSize, bool* written = nullptr);
  // The page packed into one MHT file: the trip's photo placemarks with their names, texts and
  // pictures, without scripts (viewers run none in such a file), as "page.htm" with each picture
  // once in "photo/" of a new private temporary folder. Returns the folder (empty when none could be
  // made); pagePath gets the page's path, written tells whether all of it was. The caller removes
  // the folder with RemovePreviewFolder.
  utWString_C WriteArchivePage(utWString_C& pagePath, const std::vector<CPhoto*>* photos, int32_t photoSize,
                               bool* written);
  // The folder form; never navigates.
  bool WriteExportPage(const utWString_C& folder, const utWString_C& pagePath, const utWString_C& baseName,
                       const utList_C<vrkLine_C*>* lines, const std::vector<CPhoto*>* photos, int32_t photoSize);

  // Deletes a folder that WritePreview made, with all it holds. Folders not removed by their users
  // are removed when the process ends.
  static void RemovePreviewFolder(const utWString_C& folder);

 private:
  void CopyPhotos(const Copy_F& copy) const;

  Navigate_F m_browser;
  PhotoCopy_F m_photoCopy;
};
