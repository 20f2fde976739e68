#pragma once

#include <QString>
#include <cstdint>

class QWidget;

// Where the planner's windows ask the user: message boxes (XMessageBox styles and answers), the
// file dialogs and the desktop's opening of a written file. Tests put their own answers in.
struct PlannerPrompts_S {
  // Returns the button pressed (XMB::kIdOk, kIdYes ...).
  int (*message)(QWidget* parent, const QString& text, uint32_t style) = nullptr;
  // The chosen path, empty when cancelled; filter in Qt's form ("GPX File (*.GPX);;All files (*)").
  QString (*openFile)(QWidget* parent, const QString& filter) = nullptr;
  QString (*saveFile)(QWidget* parent, const QString& filter, const QString& suffix) = nullptr;
  // Hands a written file to the desktop's program for it; false when none took it.
  bool (*openDocument)(const QString& path) = nullptr;
};

// The boxes and dialogs of Qt, captioned "Carvello"; a written file is opened on the desktop
// unless KESTAV_NO_DESKTOP_OPEN is set.
PlannerPrompts_S DesktopPlannerPrompts();
void SetPlannerPrompts(const PlannerPrompts_S& prompts);
const PlannerPrompts_S& PlannerPrompts();

int PlannerMessage(QWidget* parent, const QString& text, uint32_t style);
// A yes-or-no question with No the default, so that nothing goes on a hasty Enter; true for Yes.
bool PlannerAskDefaultNo(QWidget* parent, const QString& question);
