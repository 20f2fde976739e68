/*
 * Asks Qt anew at each call, so the answer follows focus.
 */
#include "velorit/ui/commands/CommandOwner.h"

#include <QApplication>

QWidget* CommandOwner() { return QApplication::activeWindow(); }
