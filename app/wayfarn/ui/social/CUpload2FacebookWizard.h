#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "utList.h"

class CFacebookEditPhotoCommentDlg;
class CFacebookSelPhotoDlg;
class CPhoto;
class CSendPrjMsg2FBDlg;
class CUpload2FacebookDlg;
class CUpload2FacebookWeb;
class QTemporaryDir;
struct vrkLine_C;

// The social upload wizard: tracks and photos, their comments, the wall message, then the login
// and the publishing run. Finish on the message page leads to the login; the sheet ends as
// finished only after a successful wall post, which follows only a successful upload.
class CUpload2FacebookWizard : public CTripWizard {
  Q_OBJECT

 public:
  explicit CUpload2FacebookWizard(QWidget* parent = nullptr);
  ~CUpload2FacebookWizard() override;

  void GoToAuthorizationPage();
  // The publishing run, once the token is there.
  void Upload2Facebook();
  void Prepare2SendMsg(const std::u16string& htmlLink, const std::u16string& pictureLink);
  bool DoPostMessage(const std::u16string& message, const std::u16string& name, const std::u16string& description);

  const std::vector<CPhoto*>& ChosenPhotos() const;
  CFacebookSelPhotoDlg* SelectionPage() const { return m_selection; }
  CFacebookEditPhotoCommentDlg* CommentPage() const { return m_comment; }
  CSendPrjMsg2FBDlg* MessagePage() const { return m_message; }
  CUpload2FacebookDlg* AuthorizationPage() const { return m_authorization; }
  CUpload2FacebookWeb& Web();

  int nextId() const override;

 private:
  CFacebookSelPhotoDlg* m_selection;
  CFacebookEditPhotoCommentDlg* m_comment;
  CSendPrjMsg2FBDlg* m_message;
  CUpload2FacebookDlg* m_authorization;
  std::u16string m_htmlLink;
  std::u16string m_pictureLink;
};
