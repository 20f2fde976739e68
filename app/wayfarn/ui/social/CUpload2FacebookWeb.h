#pragma once

#include <vector>

#include "wayfarn/ui/social/CFacebookWebPane.h"
#include "wayfarn/PageCommandTable.h"
#include "utList.h"

class CPhoto;
class CUpload2FacebookDlg;
struct vrkLine_C;

// The browser of the upload wizard's authorization page: logs in, then publishes the chosen photos,
// the trip's map page and the wall post through the uploader, each step with a progress dialog.
class CUpload2FacebookWeb : public CFacebookWebPane {
 public:
  explicit CUpload2FacebookWeb(CUpload2FacebookDlg* page);

  bool OnPageCommand(const QString& text, int32_t* handled) override;
  void OnNavigateComplete(const QString& address) override;
  void Start() override;

  bool UploadPhotos(const std::vector<CPhoto*>& photos, int maxEdge);
  // On success the links go to the wizard (Prepare2SendMsg).
  bool UploadGMapHtml(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos);
  // On success the wizard ends as finished.
  bool PostToWall(const std::u16string& message, const std::u16string& htmlLink, const std::u16string& pictureLink,
                  const std::u16string& name, const std::u16string& description);

  uint8_t OnUserPostMessage(const utJsonValue_C& parameter);

  static const PageCmdEntry_S<CUpload2FacebookWeb> kCommands[2];

 private:
  CUpload2FacebookDlg* m_page;
};
