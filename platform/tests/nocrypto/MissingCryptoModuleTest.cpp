#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CryptoLibrary.h"
#include "DataProtection.h"
#include "TempDir.h"

// This executable has no run path to the crypto module, as a program whose module is missing.
namespace platform {
namespace {

class MissingCryptoModuleTest : public testsupport::TempDirTest {};

TEST_F(MissingCryptoModuleTest, ProtectingFailsAndSaysWhy) {
  const std::vector<uint8_t> secret = {'t', 'o', 'k', 'e', 'n'};
  std::vector<uint8_t> sealed = {1, 2, 3};
  EXPECT_FALSE(protectData(secret, sealed));
  EXPECT_TRUE(sealed.empty());
  EXPECT_FALSE(std::filesystem::exists(dataProtectionKeyFile())) << "no key made for nothing";

  std::vector<uint8_t> block = {'K', 'D', 'P', '1'};
  block.resize(64);
  std::vector<uint8_t> plain = {1, 2, 3};
  EXPECT_FALSE(unprotectData(block, plain));
  EXPECT_TRUE(plain.empty());

  EXPECT_EQ(CryptoLibrary::shared().table(), nullptr);
  EXPECT_NE(CryptoLibrary::shared().error().find("libsuite_crypto.so"), std::string::npos)
      << CryptoLibrary::shared().error();
}

}  // namespace
}  // namespace platform
