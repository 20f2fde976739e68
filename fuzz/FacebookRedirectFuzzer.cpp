// The social network's login redirect (an address the login page navigates to) and its trace form
// on any text.
#include <QString>

#include "wayfarn/FacebookLogin.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString address =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  FacebookLogin::ParseRedirect(address, QStringLiteral("https://www.facebook.com/connect/login_success.html"),
                               QStringLiteral("a1b2c3"));
  FacebookLogin::AddressForTrace(address);
  return 0;
}
