#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

#include "utMsgHub.h"

class ActivityMapTab;
class CMainAreaMapWnd;
class CSportTrack;
class CTabPageWnds;
class SavedWindowPlace;

// The map editor of one activity: the activity on a map page on the left and in the area map with
// its edit handles on the right. It is given an activity whose edit has begun (its data backed up);
// OK keeps the edits (or deletes the activity when its line was removed), Cancel restores the
// backup. Another selection (306) changes what the maps show, never which activity OK or Cancel
// end. An editor that goes without OK or Cancel (the program quits) undoes as Cancel.
class CActivityTrackEditDlg : public QDialog {
 public:
  // The Map Editor command: backs the activity's data up on a worker behind the progress window,
  // then opens the editor on the finished backup. Without a backup the user is told why and no
  // editor opens, as Cancel could not undo its edits.
  static void Open(CSportTrack* track, QWidget* parent);

  // track: null, or an activity whose BeginEdit succeeded; the editor ends that edit.
  CActivityTrackEditDlg(CSportTrack* track, QWidget* parent = nullptr);
  ~CActivityTrackEditDlg() override;

  // Shows the activity on both maps, the area map keeping its view.
  void ShowTrack(CSportTrack* track);
  void accept() override;
  void reject() override;

  CSportTrack* EditedTrack() const { return m_edited; }
  CSportTrack* ShownTrack() const { return m_shown; }
  ActivityMapTab* MapTab() const { return m_map.get(); }
  CMainAreaMapWnd* AreaMap() const { return m_areaMap; }
  int32_t ListenerId() const { return m_listener; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);
  // Ends the edit of the activity begun at the start, once.
  void EndEdit(bool keep);
  // Puts the backup back and tells the views (Cancel).
  void Discard();
  void Broadcast(int32_t kind, CSportTrack* track);

  CSportTrack* m_edited;
  CSportTrack* m_shown = nullptr;
  bool m_editing = false;
  std::unique_ptr<ActivityMapTab> m_map;
  CTabPageWnds* m_areaContainer;
  CMainAreaMapWnd* m_areaMap;
  std::unique_ptr<SavedWindowPlace> m_place;
  int32_t m_listener = 0;
};
