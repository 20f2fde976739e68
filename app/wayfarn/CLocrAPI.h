#pragma once

#include <string>

#include "wayfarn/CLocrAuth.h"
#include "wayfarn/CUploadPhotoInfo.h"

// Client of the locr photo service for one account. The API address is the setting LocrApiAddress
// (empty: not configured, nothing is sent); requests that carry the account's token go over HTTPS
// only. Results: 0 success, 1 no signature for the account check or a failure status of the upload,
// 2 no reply or an unreadable one, 3 the photo cannot be read, 7 the account check failed (the
// upload gives 7 for every failed check), 8 (kSigningUnavailable) nothing sent because requests
// cannot be signed.
class CLocrAPI {
 public:
  explicit CLocrAPI(const CLocrAuth_C& account);

  static bool IsConfigured();
  // The signature the service hands out for the next authenticated request.
  static bool GetApiSignature(std::string& signature);
  // MD5 of the MD5 of the password followed by the signature.
  static bool MakeAuthToken(const CLocrAuth_C& account, const std::string& signature, std::string& token);

  int CheckAccount();
  int UploadPhoto(const std::u16string& path, const CUploadPhotoInfo& info);

 private:
  const CLocrAuth_C& account_;
};
