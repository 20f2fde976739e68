#pragma once

#include "MapPageWriter.h"

// Velorit's exported map page: the sport tracks with their sport types and placemarks, and the
// places of the photos; the resource folder holds copies of the program's web folder, its pictures
// and the logo, so that the page works without the program.
class SportMapPageWriter : public MapPageWriter {
 public:
  explicit SportMapPageWriter(Navigate_F browser = {});

 protected:
  bool WritePage(const MapPageTarget_S& target, const std::vector<vrkLine_C*>& lines,
                 const std::vector<CPhoto*>& photos, int32_t photoSize, MapPageFailure_S& failure) override;
};
