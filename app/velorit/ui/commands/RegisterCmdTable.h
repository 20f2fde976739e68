#pragma once

// Start-up step after the main frame exists: every command object of the program registers its
// named commands (tool, track, profile, logger, project, in that order).
void RegisterCmdTable();
