// The photo-sharing service's XML replies on any body: the status, then each walk the client
// makes of a reply (frob or photo id, token, sizes).
#include <vector>

#include "wayfarn/CFlickrAPI.h"
#include "CXmlReply.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXmlReply reply;
  if (CFlickrAPI::ReadStatus(fuzz::Bytes(data, size), reply) == 2) return 0;
  std::u16string text;
  CFlickrAPI::ReadFirstText(reply, text);
  CFlickrAuth_C account;
  CFlickrAPI::ReadToken(reply, account);
  std::vector<FlickrSize_S> sizes;
  CFlickrAPI::ReadSizes(reply, sizes);
  return 0;
}
