/*
 * Keeps the stored Flickr and locr accounts and turns result codes into messages. Every change
 * reads the whole list from the settings, edits that copy and writes it back together with the
 * active user name; nothing is cached between calls. Storing makes the account active, and
 * removing leaves none active, so the matching "missing" check is then true even if other accounts
 * remain.
 */
#include "wayfarn/PhotoSharingAccounts.h"

#include <algorithm>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/WayfarnStrings.h"
#include "WebText.h"

namespace {

utWString_C Wide(const std::u16string& text) { return utWString_C(text.c_str()); }
std::u16string Text(const utWString_C& text) {
  return std::u16string(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

// The first account of the user name (exact comparison), or the end.
template <typename Account>
typename std::list<Account>::iterator FindFirst(std::list<Account>& accounts, const std::u16string& name) {
  // The iterator points into the caller's list, so that list must outlive it and be the one erased
  // from.
  return std::find_if(accounts.begin(), accounts.end(), [&](const Account& item) { return item.userName == name; });
}

template <typename Account>
bool RemoveFirst(std::list<Account>& accounts, const std::u16string& name) {
  const auto listed = FindFirst(accounts, name);
  if (listed == accounts.end()) return false;
  accounts.erase(listed);
  return true;
}

}  // namespace

void StoreFlickrAccount(const CFlickrAuth_C& account) {
  utWString_C active;
  std::list<CFlickrAuth_C> accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  // A listed name is not added again, but the list is still written below because the active name
  // may change.
  if (FindFirst(accounts, account.userName) == accounts.end()) accounts.push_back(account);
  CRegistrySetting::g_SetFlickrAccounts(accounts, Wide(account.userName));
}

void StoreLocrAccount(const CLocrAuth_C& account) {
  utWString_C active;
  std::list<CLocrAuth_C> accounts = CRegistrySetting::g_GetLocrAccounts(active);
  // No search for the name comes first, so the same user name can be listed more than once.
  accounts.push_back(account);
  CRegistrySetting::g_SetLocrAccounts(accounts, Wide(account.userName));
}

bool RemoveFlickrAccount(const std::u16string& name) {
  utWString_C active;
  std::list<CFlickrAuth_C> accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  // An unknown name returns before anything is written, so the active account stays as it was.
  if (!RemoveFirst(accounts, name)) return false;
  CRegistrySetting::g_SetFlickrAccounts(accounts, utWString_C());
  return true;
}

bool RemoveLocrAccount(const std::u16string& name) {
  utWString_C active;
  std::list<CLocrAuth_C> accounts = CRegistrySetting::g_GetLocrAccounts(active);
  // Only the earliest record goes when a name is listed twice; the later one stays in the list.
  if (!RemoveFirst(accounts, name)) return false;
  CRegistrySetting::g_SetLocrAccounts(accounts, utWString_C());
  return true;
}

bool FlickrAccountMissing() {
  utWString_C active;
  const bool empty = CRegistrySetting::g_GetFlickrAccounts(active).empty();
  // The active name is read after the call that fills it, which is why the emptiness of the list
  // is held in a variable first.
  return empty || active.GetLength() == 0;
}

bool LocrAccountMissing() {
  utWString_C active;
  const bool empty = CRegistrySetting::g_GetLocrAccounts(active).empty();
  return empty || active.GetLength() == 0;
}

std::u16string FlickrErrorText(int code) {
  // Checked before the range test, which would otherwise give this code an empty text.
  if (code == kSigningUnavailable) return SigningFailureText();
  static constexpr uint32_t kTexts[] = {IDS_ERR_FLICKR_AUTH, IDS_ERR_SERVER_NO_RESPONSE,
                                        IDS_ERR_OPEN_IMAGE,  IDS_ERR_FLICKR_UPLOAD,
                                        IDS_ERR_FLICKR_SIZE, IDS_ERR_FLICKR_LOCATION};
  // Codes count from 1 and the table from 0: code 2 takes the second entry,
  // IDS_ERR_SERVER_NO_RESPONSE.
  if (code < 1 || code > 6) return {};
  return Text(LoadLangString(kTexts[code - 1]));
}

std::u16string FlickrUploadErrorText(int code) {
  constexpr int kFailureStatus = 1;
  constexpr int kUploadFailed = 4;
  // Code 1 alone would give the sign-in text IDS_ERR_FLICKR_AUTH; during an upload it is mapped to
  // 4, IDS_ERR_FLICKR_UPLOAD. Other codes pass through unchanged.
  return FlickrErrorText(code == kFailureStatus ? kUploadFailed : code);
}

std::u16string LocrErrorText(int code) {
  if (code == kSigningUnavailable) return SigningFailureText();
  // These messages are fixed texts, not language strings, and the table has one entry more than
  // Flickr's, so its range ends at 7.
  static constexpr const char16_t* kTexts[] = {
      u"ERROR",          u"SERVER NO RESPONSE",   u"OPEN FILE FAILED",
      u"UPLOAD FAILED",  u"PHOTO GETSIZE FALIED", u"PHOTO LOCATION FAILED",
      u"INVALID ACCOUNT"};
  if (code < 1 || code > 7) return {};
  return kTexts[code - 1];
}
