/*
 * Fetches dialog texts as QStrings, filling in arguments, if given, before the conversion.
 */
#include "LoggerGuiText.h"

#include "LangText.h"

QString LoggerGuiText(LoggerDialogText text) { return LangQString(LoggerDialogString(text)); }

QString LoggerGuiText(LoggerDialogText text, std::initializer_list<utLangArg_S> args) {
  return LangQString(FormatLangString(LoggerDialogString(text).GetStr(), args));
}
