#pragma once

// Gives Velorit's main frame its import and export wizards and the map windows their hosts
// (the status bar's location pane). Run once at start, before the frame is made.
void RegisterVeloritWizards();
