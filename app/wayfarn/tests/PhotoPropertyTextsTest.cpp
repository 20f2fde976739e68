/*
 * Checks the display text that each photo property gets, with one property set per case and the
 * rest left at their defaults. The texts are picked by row number, so the order of the rows is
 * part of what is tested.
 */
#include "wayfarn/PhotoPropertyTexts.h"

#include <gtest/gtest.h>

#include "wayfarn/WayfarnStrings.h"
#include "utUtf8Text.h"

TEST(PhotoPropertyTextsTest, TheTenFormats) {
  InstallWayfarnStrings();
  SetLangStringLanguage(kLangEnglishUs);
  struct Case {
    const char* name;
    PhotoProperties_S properties;
    int row;
    const char* text;
  };
  // Starts from default properties, so a case shows the effect of the single field it changes.
  const auto with = [](auto change) {
    PhotoProperties_S p;
    change(p);
    return p;
  };
  // A positive exposure is the divisor of a second (250 gives 1/250), a negative one whole seconds
  // (-2 gives 2). Focal length is cut, 5.8 to 5, while bias is rounded, -0.66 to -0.7. Missing
  // values give an empty text, except flash (No) and bias (0.0).
  const Case cases[] = {
      {"exposure 250", with([](auto& p) { p.exposure = 250; }), 6, "1/250 sec"},
      {"exposure -2", with([](auto& p) { p.exposure = -2; }), 6, "2 sec"},
      {"no exposure", PhotoProperties_S{}, 6, ""},
      {"focal length 5.8", with([](auto& p) { p.focalLength = 5.8; }), 5, "5 mm"},
      {"no focal length", PhotoProperties_S{}, 5, ""},
      {"flash", with([](auto& p) { p.flash = true; }), 4, "Yes"},
      {"flash not fired", with([](auto& p) { p.flash = false; }), 4, "No"},
      {"no flash tag", PhotoProperties_S{}, 4, "No"},
      {"aperture", with([](auto& p) { p.fNumber = 2.8; }), 7, "f/2.8"},
      {"no aperture", PhotoProperties_S{}, 7, ""},
      {"ISO", with([](auto& p) { p.iso = 400; }), 8, "400"},
      {"no ISO", PhotoProperties_S{}, 8, ""},
      {"bias", with([](auto& p) { p.exposureBias = -0.66; }), 9, "-0.7"},
      {"no bias", PhotoProperties_S{}, 9, "0.0"},
      {"texts as they are", with([](auto& p) { p.model = u"DSC"; }), 3, "DSC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utToUtf8(PhotoPropertyTexts(c.properties)[static_cast<size_t>(c.row)].c_str()), c.text) << c.name;
  }
  EXPECT_EQ(PhotoPropertyCaptions()[6], IDS_EXPOSURE_TIME);
}
