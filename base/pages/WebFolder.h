#pragma once

#include <QString>

// The "web" folder beside the running program, from which the programs load their pages (the
// build copies the scripts, styles and pictures there), with a trailing "/"; empty when the
// program's own path cannot be read.
QString WebFolder();
