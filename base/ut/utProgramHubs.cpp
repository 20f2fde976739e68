#include "utProgramHubs.h"

utMsgHub_C& GetAppMsgHub() {
  static utMsgHub_C hub;
  return hub;
}

utMsgHub_C& GetPrjMsgHub() {
  static utMsgHub_C hub;
  return hub;
}
