/*
 * Builds a dialog of two equally wide tabbed panes, the left filled by a page from a replaceable
 * factory and the right by a map window. The factory is shared by the whole process and read in
 * the constructor, so a later change reaches only dialogs made after it. The project map is loaded
 * at the first show instead of in the constructor.
 */
#include "wayfarn/ui/maps/CMapEditorDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "SavedWindowPlace.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// Being a function-local static, the factory is built at its first use, so it can be set even
// while other globals are still being initialised.
CMapEditorDlg::PageFactory& Factory() {
  static CMapEditorDlg::PageFactory factory;
  return factory;
}

// A stand-in for the map page where the program has none.
QWidget* PagePlaceholder(QWidget* container) {
  auto* label = new QLabel(QStringLiteral("Google Map"), container);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QTabWidget* Container(QWidget* parent) {
  auto* container = new QTabWidget(parent);
  container->setDocumentMode(true);
  return container;
}

}  // namespace

void CMapEditorDlg::SetPageFactory(PageFactory factory) { Factory() = std::move(factory); }

CMapEditorDlg::CMapEditorDlg(QWidget* parent)
    : QDialog(parent), m_left(Container(this)), m_right(Container(this)), m_close(new QPushButton(this)) {
  setWindowTitle(QStringLiteral("Map Editor"));
  setSizeGripEnabled(true);
  // Calling an empty std::function throws, so the placeholder covers a program that set no factory
  // or cleared it.
  m_page = Factory() ? Factory()(m_left) : PagePlaceholder(m_left);
  m_left->addTab(m_page, QStringLiteral("Google Map"));
  m_map = new CMainAreaMapWnd(m_right);
  m_right->addTab(m_map, QStringLiteral("Map Editor"));
  m_close->setText(QString::fromUtf16(LoadLangString(IDS_CLOSE).GetStr()));
  m_close->setDefault(true);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

  auto* panes = new QHBoxLayout;
  panes->setSpacing(4);
  panes->addWidget(m_left, 1);
  panes->addWidget(m_right, 1);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 2, 3, 6);
  layout->addLayout(panes, 1);
  layout->addWidget(separator);
  layout->addLayout(buttons);
  resize(870, 530);
  new SavedWindowPlace(this, u"CMapEditorDlg");
}

void CMapEditorDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event each time the dialog reappears; the flag keeps later ones from loading
  // the project map again.
  if (m_shown) return;
  m_shown = true;
  m_map->ShowProjectMap();
}

void CMapEditorDlg::Open(QWidget* parent) {
  CMapEditorDlg* dialog = nullptr;
  {
    // The inner scope ends the wait cursor before exec, which blocks until the user closes the
    // dialog.
    WaitCursor wait;
    dialog = new CMapEditorDlg(parent);
  }
  dialog->exec();
  delete dialog;
}
