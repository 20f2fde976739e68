#pragma once

#include <memory>

#include "utList.h"
#include "vrkObj.h"

struct vrkPageSettings_S;
struct ProjExportOption_S;

// Orders count lines by start time, earliest first, lines without one last; lines of equal time
// keep their order. Nothing is written to the store.
void SortLinesByStartTime(vrkLine_C** lines, int32_t count);

// Base of the project exporters. It is handed the page settings, the lines, the POIs and a file
// filter list, none of which it owns, and owns the two arrays it builds from the lists. Each array
// holds the list's records followed by one null entry; a new call replaces the previous array.
class vrkProjExport_C {
 public:
  vrkProjExport_C(const vrkPageSettings_S* settings, utList_C<vrkLine_C*>* lines, utList_C<vrkPOI_C*>* pois,
                  utListBase_C* fileFilter)
      : m_settings(settings), m_lines(lines), m_pois(pois), m_fileFilter(fileFilter) {}
  virtual ~vrkProjExport_C() = default;
  vrkProjExport_C(const vrkProjExport_C&) = delete;
  vrkProjExport_C& operator=(const vrkProjExport_C&) = delete;

  virtual bool Export() = 0;

  // The POIs in list order; null for an empty list.
  vrkPOI_C** GetPOIArray();
  // The lines by start time, earliest first, lines without one last; null for an empty list.
  vrkLine_C** GetLineArray();

 protected:
  const vrkPageSettings_S* m_settings;
  // Set by the exports that are driven by export options instead of page settings.
  const ProjExportOption_S* m_options = nullptr;
  utList_C<vrkLine_C*>* m_lines;
  utList_C<vrkPOI_C*>* m_pois;
  utListBase_C* m_fileFilter;

 private:
  std::unique_ptr<vrkPOI_C*[]> m_poiArray;
  std::unique_ptr<vrkLine_C*[]> m_lineArray;
};
