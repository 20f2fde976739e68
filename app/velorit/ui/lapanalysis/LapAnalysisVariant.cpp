/*
 * Defines the two constant sets of settings by which one lap analysis page serves both cycling and
 * skiing.
 */
#include "velorit/ui/lapanalysis/LapAnalysisVariant.h"

#include "velorit/ui/health/CLapInfoWeb.h"
#include "velorit/ui/health/CSkiLapInfoWeb.h"
#include "velorit/LapAnalysisStrings.h"
#include "velorit/ui/lapanalysis/LapInfoPage.h"
#include "velorit/ui/frame/PageTable.h"

namespace {

// These wrappers give makeLapPane something to point at, as C++ allows no pointer to a
// constructor.
CHtmlInfoPane* MakeLapInfoWeb(QWidget* parent) { return new CLapInfoWeb(parent); }
CHtmlInfoPane* MakeSkiLapInfoWeb(QWidget* parent) { return new CSkiLapInfoWeb(parent); }

}  // namespace

// Values go by position, so their order must follow the struct's fields. The look is stored as an
// address, which can be taken before the object it points to has been initialised.
const LapAnalysisVariant_S LapAnalysisVariant_S::kCycling = {
    kPageLapAnalysis,  QColor(20, 20, 20),   QColor(255, 255, 255), QColor(57, 57, 57),
    true,              false,                IDS_LAP_UPDATE,        IDS_LAP_EXPORT,
    QStringLiteral(":/velorit/lapanalysis/banner-strip.png"), QStringLiteral(":/velorit/lapanalysis/banner-title.png"),
    &LapPageLook_S::kCycling, &MakeLapInfoWeb};

const LapAnalysisVariant_S LapAnalysisVariant_S::kSkiing = {
    kPageSkiLapAnalysis, QColor(176, 196, 222), QColor(0, 0, 0), QColor(17, 134, 172),
    false,               true,                  IDS_SKI_LAP_UPDATE, IDS_SKI_LAP_EXPORT,
    QStringLiteral(":/velorit/lapanalysis/ski-banner-strip.png"),
    QStringLiteral(":/velorit/lapanalysis/ski-banner-title.png"), &LapPageLook_S::kSkiing, &MakeSkiLapInfoWeb};
