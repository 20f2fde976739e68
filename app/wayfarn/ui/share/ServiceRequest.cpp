/*
 * Waits for the request to end before looking at Cancel, so whatever code a cancelled request
 * returned is dropped.
 */
#include "wayfarn/ui/share/ServiceRequest.h"

#include "CPDlgThread.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

std::optional<int> RunServiceRequest(const char16_t* title, const std::function<int()>& request) {
  CPDlgThread progress;
  progress.SetTitle(title);
  progress.SetText(1, title);
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  const int code = progress.Run(request);
  progress.Close();
  if (progress.IsCancelled()) return std::nullopt;
  return code;
}
