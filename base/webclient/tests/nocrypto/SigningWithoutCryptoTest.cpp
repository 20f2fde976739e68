#include <gtest/gtest.h>

#include <string>

#include "CMD5.h"
#include "CryptoLibrary.h"
#include "WebText.h"
#include "utUtf8Text.h"

// This executable has no run path to the crypto module, as a program whose module is missing.
namespace {

TEST(SigningWithoutCryptoTest, NoDigestAndTheUserIsToldWhy) {
  EXPECT_FALSE(CanSign());
  EXPECT_EQ(Md5Hex("abc"), "");
  CMD5 md5;
  md5.Update("abc", 3);
  md5.Finalize();
  EXPECT_EQ(md5.HexDigest(), "");

  const std::string text = utToUtf8(SigningFailureText());
  const std::string& reason = platform::CryptoLibrary::shared().error();
  ASSERT_FALSE(reason.empty());
  EXPECT_NE(text.find("libsuite_crypto.so"), std::string::npos) << text;
  EXPECT_NE(text.find(reason), std::string::npos) << text;
  EXPECT_EQ(platform::CryptoLibrary::shared().modulePath(), "libsuite_crypto.so") << "no run path to look in";
}

}  // namespace
