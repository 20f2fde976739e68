/*
 * Keeps one process-wide set of hooks through which the activity page gets its windows and
 * dialogs. MakeActivityWindow asks the installed factory first and builds a titled label when
 * there is none or it returns null.
 */
#include "velorit/ui/activity/ActivityDialogHooks.h"

#include <QLabel>

namespace {

ActivityDialogHooks_S& Hooks() {
  static ActivityDialogHooks_S hooks;
  return hooks;
}

}  // namespace

void SetActivityDialogHooks(ActivityDialogHooks_S hooks) { Hooks() = std::move(hooks); }

const ActivityDialogHooks_S& ActivityDialogHooks() { return Hooks(); }

QWidget* MakeActivityWindow(const ActivityWindowSlot_S& slot, const QString& title) {
  if (Hooks().makeWindow) {
    if (QWidget* window = Hooks().makeWindow(slot)) return window;
  }
  auto* placeholder = new QLabel(title, slot.parent);
  placeholder->setObjectName(QStringLiteral("ActivityWindowPlaceholder"));
  placeholder->setAlignment(Qt::AlignCenter);
  placeholder->setAutoFillBackground(true);
  placeholder->setStyleSheet(QStringLiteral("background: white; color: #808080; font-size: 16pt;"));
  return placeholder;
}

// Does nothing for a null track, so an installed runner can count on having an activity.
void RunActivityDialog(const ActivityDialogRunner& runner, CSportTrack* track, QWidget* parent) {
  if (runner && track) runner(track, parent);
}
