/*
 * Fills the route property fields from a copy of a line record and writes them back into that copy
 * when CollectValues runs. Colours cross between Qt's form and the packed value of the record in
 * both directions. The distance is shown only and is not collected.
 */
#include "carvello/ui/widgets/CLinePropDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "carvello/ui/widgets/CColorButton.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "carvello/PlanPropTexts.h"

namespace {

// Windows colour values keep red in the low byte.
QColor FromColorRef(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

// Packs the channels so that FromColorRef gets them back: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. Alpha is not kept.
uint32_t ToColorRef(const QColor& color) {
  return static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8 |
         static_cast<uint32_t>(color.blue()) << 16;
}

}  // namespace

CLinePropDlg::CLinePropDlg(const LineProp_S& record, QWidget* parent)
    : CPropDlgBase(u"CLinePropDlg", parent),
      m_record(record),
      m_color(new CColorButton(this)),
      m_width(new QComboBox(this)),
      m_distanceLabel(Label(1003, this)),
      m_distance(Label(1001, this)) {
  m_color->setObjectName(QStringLiteral("1002"));
  m_width->setObjectName(QStringLiteral("1004"));
  QLabel* colorLabel = Label(1005, this);
  colorLabel->setText(LangText(IDS_COLOR));
  QLabel* widthLabel = Label(1006, this);
  widthLabel->setText(LangText(IDS_WIDTH));
  TopGrid()->addWidget(colorLabel, 0, 0);
  TopGrid()->addWidget(m_color, 0, 1, Qt::AlignLeft);
  TopGrid()->addWidget(widthLabel, 1, 0);
  TopGrid()->addWidget(m_width, 1, 1, Qt::AlignLeft);
  TopGrid()->setColumnStretch(1, 1);
  InfoGrid()->addWidget(m_distanceLabel, 0, 0);
  InfoGrid()->addWidget(m_distance, 0, 1);

  setWindowTitle(LangText(IDS_LINE_PROPERTIES));
  SetSharedTexts();
  m_distanceLabel->setText(LangText(IDS_DISTANCE));
  for (int32_t width = kLineWidthMin; width <= kLineWidthMax; ++width) m_width->addItem(QString::number(width));
  // Width 3 selects row 2, which matches the list only while kLineWidthMin is 1. A width outside
  // the range selects no row, and CollectValues then passes -1 together with the old width.
  const auto selectWidth = [this] {
    const bool inRange = m_record.width >= kLineWidthMin && m_record.width <= kLineWidthMax;
    m_width->setCurrentIndex(inRange ? m_record.width - 1 : -1);
  };
  selectWidth();
  // A record with neither name nor distance counts as blank: the text fields stay empty and the
  // button keeps its initial black. The width row is already chosen above, so it shows in this
  // case too.
  if (m_record.name.GetLength() == 0 && m_record.distance == 0.0) return;

  NameEdit()->setText(LangQString(m_record.name));
  m_color->SetColor(FromColorRef(m_record.color));
  selectWidth();
  m_distance->setText(LangQString(LineDistanceText(m_record.distance, CRegistrySetting::g_GetDistanceUnit())));
  DescriptionEdit()->setPlainText(LangQString(m_record.description));
}

void CLinePropDlg::CollectValues() {
  m_record.name = utWString_C(reinterpret_cast<const char16_t*>(NameEdit()->text().utf16()));
  m_record.color = ToColorRef(m_color->Color());
  m_record.width = ChosenLineWidth(m_width->currentIndex(), m_record.width);
  m_record.description = utWString_C(reinterpret_cast<const char16_t*>(DescriptionEdit()->toPlainText().utf16()));
}
