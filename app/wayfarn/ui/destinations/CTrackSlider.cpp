/*
 * Ties a slider position to a track point through the time scale. Incoming hub messages move the
 * handle with signals blocked, while BroadcastPosition sends the point under the handle outward,
 * so the two directions do not feed each other.
 */
#include "wayfarn/ui/destinations/CTrackSlider.h"

#include <QLabel>

#include "LangText.h"
#include "SportPointTable.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "vrkObj.h"

CTrackSlider::CTrackSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  m_listenerId = GetPrjMsgHub().Register(&CTrackSlider::OnHubMessage, this);
}

// The hub was given a raw pointer to this slider, so the registration must end with it.
CTrackSlider::~CTrackSlider() { GetPrjMsgHub().Unregister(m_listenerId); }

int32_t CTrackSlider::OnHubMessage(int32_t, int32_t code, utHubParam_C param, void* user) {
  if (code == kHubTrackPointChanged) static_cast<CTrackSlider*>(user)->MoveToWaypoint(TrackPointChangedMsg::Read(param));
  return 0;
}

bool CTrackSlider::Step(int32_t step) {
  int32_t position = value();
  const bool moved = TrackTimeScale::Step(position, maximum(), step);
  // Signals are not blocked here, so a replay step notifies like a move by hand.
  setValue(position);
  return moved;
}

void CTrackSlider::MoveToWaypoint(const vrkWayPoint_C* point) {
  int32_t position = 0;
  if (!m_scale.PosOfPoint(point, position)) return;
  // The position comes from another view: no scroll notification, so nothing is sent back.
  const QSignalBlocker quiet(this);
  setValue(position);
  // With signals blocked, nothing connected to the slider can refresh the label, so it is done
  // directly.
  UpdateTimeLabel();
}

void CTrackSlider::UpdateTimeLabel() {
  if (!m_timeLabel) return;
  utWString_C text;
  FormatDuration(GetElapsed(), text);
  m_timeLabel->setText(LangQString(text));
}

void CTrackSlider::BroadcastPosition() {
  if (!GetTrack()) return;
  vrkWayPoint_C* point = FindWaypointAtPos();
  if (!point) return;
  TrackPointChangedMsg::Send(m_listenerId, point);
  PositionChangedMsg::Send(m_listenerId, {point, point->lon, point->lat});
}
