#include "PrjMsgHub.h"

utMsgHub_C& GetPrjMsgHub() {
  static utMsgHub_C hub;
  return hub;
}
