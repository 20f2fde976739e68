#include <gtest/gtest.h>

#include <QCoreApplication>

#include "PageSchemes.h"

namespace {

// The page command schemes and the shared contexts of the web views must be set before the tests'
// one application object exists.
class PageSchemesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  }
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new PageSchemesEnvironment);

}  // namespace
