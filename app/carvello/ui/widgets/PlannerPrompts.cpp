#include "PlannerPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <cstdlib>

#include "Environment.h"
#include "FileDialogColumns.h"
#include "XMessageBox.h"

namespace {

int DesktopMessage(QWidget* parent, const QString& text, uint32_t style) {
  // A question is never left without a way out by the keyboard.
  XMessageBoxParams params;
  params.options = XMB::kEscapeMeansNo;
  const uint32_t answer =
      XMessageBox(parent, reinterpret_cast<const char16_t*>(text.utf16()), u"Carvello", style, &params);
  return static_cast<int>(answer & 0xFFFF);
}

QString ChosenFile(QFileDialog& dialog) {
  FitFileDialogColumns(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

QString DesktopOpenFile(QWidget* parent, const QString& filter) {
  QFileDialog dialog(parent, QString(), QString(), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenFile(dialog);
}

QString DesktopSaveFile(QWidget* parent, const QString& filter, const QString& suffix) {
  QFileDialog dialog(parent, QString(), QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  return ChosenFile(dialog);
}

void DesktopOpenDocument(const QString& path) {
  if (std::getenv(platform::env::kNoDesktopOpen)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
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
