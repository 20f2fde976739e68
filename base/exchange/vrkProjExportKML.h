#pragma once

#include "utList.h"
#include "vrkProjExport.h"

class vrkProject_C;
struct ProjExportOption_S;

// The project KML of a KMZ package or a Google Earth view: the styles of the project, a placemark
// per listed POI and the listed lines in a folder "Tracks", written to the options' output path
// with the options' photo and icon folders. Nothing handed in is owned; the lists and options
// must outlive the object.
class vrkProjExportKML_C : public vrkProjExport_C {
 public:
  // photos limits the photos the POI descriptions show; null shows all.
  vrkProjExportKML_C(vrkProject_C* project, const ProjExportOption_S* options, utList_C<vrkLine_C*>* lines,
                     utList_C<vrkPOI_C*>* pois, utListBase_C* photos);

  // The save result; false without a project or options.
  bool Export() override;

 private:
  vrkProject_C* m_project;
};
