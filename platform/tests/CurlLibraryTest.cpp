#include "CurlLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(CurlLibraryTest, AMissingLibraryOrEntryPointIsReportedWithTheLibrarysName) {
  struct Case {
    const char* fileName;
    const char* reason;  // as the dynamic loader words it
  };
  const Case cases[] = {
      {"libcurl-none.so.4", "cannot open shared object file"},
      {"libz.so.1", "undefined symbol: curl_global_init"},
  };
  for (const Case& c : cases) {
    const CurlLibrary library(c.fileName);
    EXPECT_FALSE(library.isLoaded()) << c.fileName;
    EXPECT_THAT(library.error(), StartsWith(std::string(c.fileName) + " could not be loaded: ")) << c.fileName;
    EXPECT_THAT(library.error(), HasSubstr(c.reason)) << c.fileName;
  }
  EXPECT_TRUE(CurlLibrary::get().isLoaded()) << CurlLibrary::get().error();
}

}  // namespace
}  // namespace platform
