#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <array>
#include <functional>
#include <vector>

#include "HeaderCheck.h"

class CSportTrack;
class duUnits_C;

// One row of the track grid: its check box with the track it carries, and the four texts.
struct SelTrackRow_S {
  CSportTrack* track = nullptr;
  bool checked = false;
  std::array<QString, 4> texts;  // name, local start date, local start time, distance
};

// The texts of a track's row: the name, the local start date "%d/%d/%d" (year, month, day), the
// local start time "%.2d:%.2d" and the distance with one decimal in the distance units of `units`.
std::array<QString, 4> SelTrackRowTexts(CSportTrack& track, const duUnits_C& units);

// The rows of the grid: column 0 is a check box, the header of column 0 too.
class SelTrackModel : public QAbstractTableModel, public HeaderCheck_I {
 public:
  static constexpr int kColumnCount = 5;

  explicit SelTrackModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetRows(std::vector<SelTrackRow_S> rows, bool headerChecked);
  const std::vector<SelTrackRow_S>& Rows() const { return m_rows; }
  bool HeaderChecked() const override { return m_headerChecked; }
  void SetHeaderChecked(bool checked) override;
  int CheckedCount() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<SelTrackRow_S> m_rows;
  bool m_headerChecked = false;
};

// A horizontal header that draws a check box in section 0 and toggles the model's header state
// when it is clicked.
class CheckHeaderView : public QHeaderView {
 public:
  CheckHeaderView(QAbstractItemModel* model, HeaderCheck_I* check, QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  HeaderCheck_I* m_check;
};

// The check-box grid of the track selection dialog.
class CSelTrackGridListWnd : public QTableView {
 public:
  explicit CSelTrackGridListWnd(QWidget* parent = nullptr);

  void SetSource(const std::vector<CSportTrack*>* tracks, bool checkAll);
  // The tracks ticked when check-all is off; null for none.
  void SetPreselection(const std::vector<CSportTrack*>* tracks) { m_preselection = tracks; }
  // Fills the grid from the source, with the distance unit of the settings.
  void Fill();
  // Runs after every change of a check box (a row's or the header's).
  void SetChangedFn(std::function<void()> changed) { m_changed = std::move(changed); }

  SelTrackModel* model() const { return m_model; }
  const std::vector<SelTrackRow_S>& RowChecks() const { return m_model->Rows(); }

 private:
  SelTrackModel* m_model;
  const std::vector<CSportTrack*>* m_tracks = nullptr;
  const std::vector<CSportTrack*>* m_preselection = nullptr;
  bool m_checkAll = true;
  std::function<void()> m_changed;
};
