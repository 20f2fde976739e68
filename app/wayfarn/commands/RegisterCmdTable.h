#pragma once

// Hands the tables of Wayfarn's command objects to the command manager, in the order project,
// logger, photo and track commands; each table once per run.
void RegisterCmdTable();
