#pragma once

#include <QWidget>

#include <functional>

class CSportTrack;
class CTabPageWnds;

// The windows that the activity page hosts and the dialogs it opens come from the library of the
// activity dialogs, which installs them from main.cpp before the frame is built. Until one is
// installed the work area shows a white placeholder with the window's title, and an edit link
// opens nothing.
enum class ActivityWindow_E { kSummary, kMap, kGraph, kReplay };

// Where a work-area window goes: its parent, the work area and the page index the window watches
// to tell whether its page is the one shown; and the activity picked in the page's tree when the
// window is made, which a window made after the pick takes up.
struct ActivityWindowSlot_S {
  ActivityWindow_E which = ActivityWindow_E::kSummary;
  QWidget* parent = nullptr;
  CTabPageWnds* workArea = nullptr;
  int pageIndex = 0;
  CSportTrack* track = nullptr;
};

using ActivityWindowFactory = std::function<QWidget*(const ActivityWindowSlot_S& slot)>;
// Runs a modal dialog for the activity over the parent.
using ActivityDialogRunner = std::function<void(CSportTrack* track, QWidget* parent)>;

struct ActivityDialogHooks_S {
  ActivityWindowFactory makeWindow;     // null result or no factory: the placeholder
  ActivityDialogRunner editProperties;  // the track properties dialog
  ActivityDialogRunner editEquipment;   // the bound equipment dialog
};

void SetActivityDialogHooks(ActivityDialogHooks_S hooks);
const ActivityDialogHooks_S& ActivityDialogHooks();

// The window of the slot: the installed factory's, else the placeholder titled `title`.
QWidget* MakeActivityWindow(const ActivityWindowSlot_S& slot, const QString& title);
// Runs the runner when one is installed.
void RunActivityDialog(const ActivityDialogRunner& runner, CSportTrack* track, QWidget* parent);
