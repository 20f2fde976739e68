// The XML replies of the plan-sharing portal on any bytes, read as each kind of answer.
#include <vector>

#include "carvello/CShareAPI.h"
#include "CXmlReply.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CXmlReply reply;
  if (!reply.Parse(fuzz::Bytes(data, size))) return 0;
  const CShareAPI portal(u"https://portal.invalid/");
  portal.CheckStatus(reply);
  CShareAPI::CUser user;
  portal.ParseUser(reply, user);
  CShareAPI::CProject project;
  portal.ParseFirstProject(reply, project);
  int count = 0;
  std::vector<CShareAPI::CProject> list;
  portal.ParseProjectList(reply, count, list);
  portal.ParseProjectCount(reply, count);
  return 0;
}
