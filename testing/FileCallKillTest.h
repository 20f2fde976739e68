#pragma once

namespace testsupport {

// For a test that kills at file calls (FileCallKill.h): true in a process that has the library
// preloaded, where the test goes on. Elsewhere it runs the current test again in a child process
// of this program that has it (its output goes to this one's), expects that run to pass, and
// returns false: the test then returns. Under ThreadSanitizer the test is skipped (false).
bool RunsWithFileCallKiller();

}  // namespace testsupport
