#pragma once

#include <gtest/gtest.h>

#include <QAction>

#include "wayfarn/ui/shell/CMainFrame.h"

// Triggers the frame's own action of the command, as its menu item or button does.
inline void TriggerAction(CMainFrame& frame, int id) {
  frame.UpdateCommands();
  QAction* action = frame.Action(id);
  ASSERT_NE(action, nullptr) << id;
  ASSERT_TRUE(action->isEnabled()) << id;
  action->trigger();
}
