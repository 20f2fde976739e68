/*
 * Turns a slider position into a track point and broadcasts it on the application hub. A line has
 * to be set first. Moving the value, by Step or otherwise, sends nothing by itself: the caller
 * follows it with NotifyPosition.
 */
#include "velorit/ui/widgets/CTrackSlider.h"

#include <algorithm>

#include "velorit/CSportTrack.h"
#include "velorit/VeloritHubCodes.h"

namespace {

int32_t IgnoreMessage(int32_t, int32_t, utHubParam_C, void*) { return 0; }

}  // namespace

CTrackSlider::CTrackSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, kRangeMax);
  // The id is what the broadcasts are sent under; the registered callback drops whatever arrives.
  m_listenerId = GetAppMsgHub().Register(IgnoreMessage, this);
}

CTrackSlider::~CTrackSlider() { GetAppMsgHub().Unregister(m_listenerId); }

void CTrackSlider::SetLine(vrkLine_C* line) {
  m_line = line;
  m_track = line ? CSportTrack::FromLine(line) : nullptr;
}

bool CTrackSlider::Step(int delta) {
  if (value() == maximum()) {
    setValue(0);
    return false;
  }
  setValue(std::min(value() + delta, maximum()));
  return true;
}

int32_t CTrackSlider::PointIndexAt(int32_t position, int32_t pointCount) {
  // Position 500 of 250 points gives 500 * 250 / 1000 = 125; position 1000 gives 250, which the
  // clamp lowers to the last index, 249.
  const int32_t index = position * pointCount / kRangeMax;
  return std::max(0, std::min(index, pointCount - 1));
}

void CTrackSlider::NotifyPosition() {
  if (!m_line || !m_track) return;
  const int32_t count = m_track->GetPointCount();
  // A track without points has nothing to play.
  if (count <= 0) return;
  CSportTrack::PointInfo_S info;
  if (!m_track->GetPointInfo(PointIndexAt(value(), count), info)) return;
  GetAppMsgHub().Broadcast(m_listenerId, kAppHubTrackPointChanged, &info);
  utHubLatLon_S position{info.lat, info.lon};
  GetAppMsgHub().Broadcast(m_listenerId, kAppHubTrackPositionChanged, position);
}
