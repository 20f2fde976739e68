#pragma once

#include <QString>
#include <initializer_list>

#include "LoggerTextNumbers.h"
#include "utLangString.h"

// A text of the shared logger dialogs in the display language (LoggerDialogString), for a widget.
QString LoggerGuiText(LoggerDialogText text);
// The same text with its %d and %s filled by FormatLangString.
QString LoggerGuiText(LoggerDialogText text, std::initializer_list<utLangArg_S> args);
