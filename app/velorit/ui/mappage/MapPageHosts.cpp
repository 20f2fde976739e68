/*
 * Builds the one shared set of callbacks on the first call.
 */
#include "velorit/ui/mappage/MapPageHosts.h"

MapPageHosts& MapPageHosts::Get() {
  static MapPageHosts hosts;
  return hosts;
}
