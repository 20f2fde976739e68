/*
 * Hands the project's styles and the POIs and lines given to the constructor to WriteProjectKml,
 * whose result Export returns.
 */
#include "vrkProjExportKML.h"

#include "KmlExportParts.h"
#include "ProjExportOption.h"
#include "vrkProject.h"

vrkProjExportKML_C::vrkProjExportKML_C(vrkProject_C* project, const ProjExportOption_S* options,
                                       utList_C<vrkLine_C*>* lines, utList_C<vrkPOI_C*>* pois,
                                       utListBase_C* photos)
    : vrkProjExport_C(nullptr, lines, pois, photos), m_project(project) {
  m_options = options;
}

bool vrkProjExportKML_C::Export() {
  if (!m_project || !m_project->IsOpen() || !m_options) return false;
  // The styles come from the project and not from the listed lines, which is why it has to be
  // open.
  utList_C<vrkVStyle_C*> styles;
  m_project->GetStyles(styles);
  return WriteProjectKml(m_options->outputPath.GetStr(), styles, m_pois, m_lines,
                         m_options->photoFolder.GetStr(), m_options->iconFolder.GetStr(), m_fileFilter,
                         m_options->pieceStarts);
}
