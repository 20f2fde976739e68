// The JSON replies of the social network and the maker's web application on any text.
#include "FuzzInput.h"
#include "wayfarn/ServiceReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ServiceReply reply(fuzz::Units(data, size));
  if (reply.Accepted())
    for (const char16_t* name : {u"id", u"error", u"link", u"source", u"picture", u"data"}) reply.Member(name);
  return 0;
}
