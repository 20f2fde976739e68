#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/CUploadPhotoItem.h"
#include "wayfarn/PhotoUploadRun.h"
#include "wayfarn/UploadPageRules.h"

// The frame of the Flickr and locr upload wizards: the upload list that the selection page builds
// and the options page edits, the largest edge the account page chooses, and the upload run
// behind the progress dialog.
class CUploadWizardBase : public CTripWizard {
 public:
  explicit CUploadWizardBase(const QString& title, QWidget* parent = nullptr);

  std::list<CUploadPhotoItem>& Items() { return m_items; }
  int LargestEdge() const { return m_largestEdge; }
  void SetLargestEdge(int edge) { m_largestEdge = edge; }
  // The account page's choices: the privacy of every item and the largest edge.
  void ApplyChoices(const UploadPrivacy_S& privacy, int largestEdge);

  // The wizard of a page, null for a page of another wizard.
  static CUploadWizardBase* Of(const CTripWizardPage* page);

 protected:
  using Upload = std::function<int(size_t index, const std::u16string& workFile, const CUploadPhotoInfo& info)>;
  // Runs on the GUI thread with each photo's item and result, in order, once the uploads ended (the
  // worker never waits for it).
  using Finished = std::function<void(CUploadPhotoItem& item, size_t index, int result)>;
  // Uploads the list behind the progress dialog (title, first line the text of titleId) on a
  // worker thread; Cancel (or a quit of the program) ends the request under way at once and the
  // run with it.
  PhotoUploadResult_S RunUploads(uint32_t titleId, const Upload& upload, const Finished& finished);

 private:
  std::list<CUploadPhotoItem> m_items;
  int m_largestEdge = 0;
};
