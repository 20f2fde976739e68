#include <QGroupBox>
#include <QLayout>

#include <cstdlib>
#include <string>
#include <vector>

#include "velorit/ui/tests/VeloritRunFixture.h"

namespace {

// The widgets a layout places, also through its nested layouts.
void LaidWidgets(QLayout* layout, std::vector<QWidget*>& out) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* widget = item->widget(); widget && widget->isVisible()) out.push_back(widget);
    if (QLayout* inner = item->layout()) LaidWidgets(inner, out);
  }
}

std::string Name(const QWidget* widget) {
  const QString text = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
  return text.toStdString();
}

// What overlaps on the window: a control on its group's title, a group squeezed below its smallest
// size, or two controls of one layout on each other.
std::vector<std::string> Overlaps(QWidget* window) {
  std::vector<std::string> found;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisible()) continue;
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
      if (group->height() < group->minimumSizeHint().height())
        found.push_back("squeezed group " + group->title().toStdString());
      for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().top() < group->contentsRect().top())
          found.push_back(Name(child) + " on the title " + group->title().toStdString());
    }
    if (!widget->layout()) continue;
    std::vector<QWidget*> laid;
    LaidWidgets(widget->layout(), laid);
    for (size_t a = 0; a < laid.size(); ++a)
      for (size_t b = a + 1; b < laid.size(); ++b)
        if (laid[a]->geometry().intersects(laid[b]->geometry())) found.push_back(Name(laid[a]) + " on " + Name(laid[b]));
  }
  return found;
}

class WorkAreaLayoutTest : public VeloritRunFixture {};

// The pages at 1280 x 800 (kept in $VELORIT_SHOT_DIR when set).
TEST_F(WorkAreaLayoutTest, TheActivityStatisticsAndHealthPagesLayNothingOnAnother) {
  ASSERT_TRUE(Start());
  Download();
  // The health page asks for a goal at first: the wizard is closed.
  modals.Add([](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog) dialog->reject();
    return dialog != nullptr;
  });
  frame()->resize(1280, 800);
  PageNavigatorWnd* navigator = frame()->Navigator();
  for (const QString& caption :
       {QStringLiteral("Activities"), QStringLiteral("Statistics"), QStringLiteral("Health Management")}) {
    int item = -1;
    for (int i = 0; i < navigator->Count(); ++i)
      if (navigator->ItemCaption(i) == caption) item = i;
    ASSERT_GE(item, 0) << caption.toStdString();
    ASSERT_TRUE(ClickNavigatorItem(item));
    QtApp::waitFor([] { return false; }, 300);
    // Every tab of the page.
    std::vector<QTabWidget*> tabs;
    for (QTabWidget* tab : frame()->findChildren<QTabWidget*>())
      if (tab->isVisible()) tabs.push_back(tab);
    for (QTabWidget* tab : tabs) {
      for (int t = 0; t < tab->count(); ++t) {
        tab->setCurrentIndex(t);
        QtApp::waitFor([] { return false; }, 200);
        EXPECT_EQ(Overlaps(frame()), std::vector<std::string>{}) << caption.toStdString() << " tab " << t;
        if (const char* dir = std::getenv("VELORIT_SHOT_DIR"))
          frame()->grab().save(QString::fromUtf8(dir) + QStringLiteral("/%1-%2.png").arg(item).arg(t));
      }
    }
  }
}

}  // namespace
