/*
 * Routes the planner's questions through one replaceable table of function pointers. Current holds
 * the table and fills it with the desktop functions on first use; SetPlannerPrompts overwrites it
 * whole. PlannerMessage and PlannerAskDefaultNo go through the table, so a replacement must set
 * its message pointer, which is called without a null check.
 */
#include "carvello/ui/widgets/PlannerPrompts.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>

#include "Environment.h"
#include "carvello/ui/widgets/PlannerFileDialog.h"
#include "XMessageBox.h"

namespace {

int DesktopMessage(QWidget* parent, const QString& text, uint32_t style) {
  // A question is never left without a way out by the keyboard.
  XMessageBoxParams params;
  params.options = XMB::kEscapeMeansNo;
  const uint32_t answer =
      XMessageBox(parent, reinterpret_cast<const char16_t*>(text.utf16()), u"Carvello", style, &params);
  // Callers compare the result with plain button ids, so only the low 16 bits are passed on.
  return static_cast<int>(answer & 0xFFFF);
}

QString DesktopOpenFile(QWidget* parent, const QString& filter) {
  PlannerFileDialog dialog(parent, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return dialog.Run();
}

QString DesktopSaveFile(QWidget* parent, const QString& filter, const QString& suffix) {
  PlannerFileDialog dialog(parent, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  return dialog.Run();
}

bool DesktopOpenDocument(const QString& path) {
  // Reports success although nothing is opened, so callers don't treat it as a failure. Even an
  // empty value counts as set, since getenv returns null only for a missing variable.
  if (std::getenv(platform::env::kNoDesktopOpen)) return true;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

PlannerPrompts_S& Current() {
  static PlannerPrompts_S prompts = DesktopPlannerPrompts();
  return prompts;
}

}  // namespace

PlannerPrompts_S DesktopPlannerPrompts() {
  return {&DesktopMessage, &DesktopOpenFile, &DesktopSaveFile, &DesktopOpenDocument};
}

void SetPlannerPrompts(const PlannerPrompts_S& prompts) { Current() = prompts; }

const PlannerPrompts_S& PlannerPrompts() { return Current(); }

int PlannerMessage(QWidget* parent, const QString& text, uint32_t style) {
  return Current().message(parent, text, style);
}

bool PlannerAskDefaultNo(QWidget* parent, const QString& question) {
  // Any answer but Yes counts as No.
  return PlannerMessage(parent, question, XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2) == XMB::kIdYes;
}
