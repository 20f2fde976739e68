/*
 * Builds the policy meta element, starting from a ban on everything and then listing the permitted
 * sources by kind.
 */
#include "vrkPagePolicy.h"

namespace vrkPagePolicy {

std::u16string Meta(Scripts scripts) {
  std::u16string meta = u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; ";
  if (scripts == Scripts::kFilesAndBlocks) meta += u"script-src file: 'unsafe-inline'; ";
  meta += u"style-src file: 'unsafe-inline'; img-src file: data:\">\n";
  return meta;
}

}  // namespace vrkPagePolicy
