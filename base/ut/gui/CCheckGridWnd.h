#pragma once

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <vector>

#include "HeaderCheck.h"

// One row of a check grid: its tick box, what the row stands for, and the texts of the columns
// after the tick box.
struct CheckRow_S {
  void* data = nullptr;
  bool checked = true;
  QStringList texts;
};

// The rows of a check grid: column 0 is a tick box, and the header of column 0 is one too. The header
// box gives every row its state when it is clicked; ticking single rows leaves it alone.
class CheckRowsModel : public QAbstractTableModel, public HeaderCheck_I {
 public:
  CheckRowsModel(QStringList headers, QObject* parent = nullptr);

  void SetRows(std::vector<CheckRow_S> rows, bool headerChecked);
  const std::vector<CheckRow_S>& Rows() const { return m_rows; }
  bool HeaderChecked() const override { return m_headerChecked; }
  void SetHeaderChecked(bool checked) override;
  void SetHeaders(QStringList headers);
  int CheckedCount() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList m_headers;  // of the columns after the tick box
  std::vector<CheckRow_S> m_rows;
  bool m_headerChecked = true;
};

// A horizontal header that draws the model's header tick box in section 0 and toggles it on a click.
class CheckHeaderView : public QHeaderView {
 public:
  CheckHeaderView(QAbstractItemModel* model, HeaderCheck_I* check, QWidget* parent = nullptr);

  // The rectangle of the tick box within section 0.
  QRect BoxRect() const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect BoxIn(const QRect& section) const;

  HeaderCheck_I* m_check;
};

// A grid of rows with a tick box each and one in the header that ticks or clears them all. Column 0
// is fixed at its width; the owner hears of every change of a tick.
class CCheckGridWnd : public QTableView {
 public:
  // widths: of every column, the tick box's first.
  CCheckGridWnd(QStringList headers, std::vector<int> widths, QWidget* parent = nullptr);

  void SetRows(std::vector<CheckRow_S> rows, bool headerChecked = true);
  void SetHeaders(QStringList headers) { m_model->SetHeaders(std::move(headers)); }
  CheckRowsModel* Model() const { return m_model; }
  CheckHeaderView* Header() const { return m_header; }
  // Runs after every change of a tick box (a row's or the header's).
  void SetChangedFn(std::function<void()> changed) { m_changed = std::move(changed); }

 private:
  CheckRowsModel* m_model;
  CheckHeaderView* m_header;
  std::vector<int> m_widths;
  std::function<void()> m_changed;
};
