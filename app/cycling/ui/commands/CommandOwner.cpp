#include "CommandOwner.h"

#include <QApplication>

QWidget* CommandOwner() { return QApplication::activeWindow(); }
