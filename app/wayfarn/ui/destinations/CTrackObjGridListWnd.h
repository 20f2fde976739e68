#pragma once

#include <QColor>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TrackListModel;
struct vrkLine_C;

// The track list's grid: one row per track of the open trip with its name, drift state, colour
// and line width. A change of the focused row tells the project hub (code 9 with the track); a
// confirmed name, colour or width tells it the track changed (code 12 {0, track}); removing a
// track's drift points tells it the track was cleaned (code 12 {5, track}).
class CTrackObjGridListWnd : public QTableView {
  Q_OBJECT

 public:
  // What the grid asks the user; the program sets the rename dialog, tests replace all of them.
  struct Dialogs_S {
    // The new name, none after Cancel.
    std::function<std::optional<QString>(const QString& oldName)> rename;
    std::function<std::optional<QColor>(const QColor& current)> pickColor;
    std::function<void(const QString& text)> tell;
    // Yes to a question (No is the default button).
    std::function<bool(const QString& question)> ask;
  };

  explicit CTrackObjGridListWnd(QWidget* parent = nullptr);
  ~CTrackObjGridListWnd() override;

  Dialogs_S& Dialogs() { return m_dialogs; }
  TrackListModel* Model() const { return m_model; }

  void Rebuild();
  void Clear();
  void RetitleColumns();
  // Makes the track's row the focused one without telling the hub; null does nothing.
  void FocusTrack(const vrkLine_C* line);
  vrkLine_C* GetFocusedTrack() const;
  // The tracks of the selected rows in grid order.
  int32_t GetSelectedTracks(std::vector<vrkLine_C*>& tracks) const;
  int32_t GetListenerId() const { return m_listenerId; }

  // The cells' actions on a row.
  void RenameTrack(int row);
  void CorrectDrift(int row);
  void PickColor(int row);
  void SetTrackWidth(int row, int width);

 signals:
  // The selected rows changed (the remove button follows).
  void selectedRowsChanged();

 private:
  void OnCurrentRowChanged(const QModelIndex& current);
  void Confirmed(int row);
  void RefreshRow(int row);

  TrackListModel* m_model;
  Dialogs_S m_dialogs;
  int32_t m_listenerId = 0;
  bool m_quiet = false;
};
