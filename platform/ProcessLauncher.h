#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts the program file at an absolute path with the arguments after argv[0] (which is the
// path itself), in this process's folder and environment, and does not wait for it. Nothing is
// looked up on the search path. The new program gets only the standard input, output and error
// descriptors and default signal handling. A started program is reaped as soon as it ends.
// False when the path is not absolute or the program could not be started.
bool startProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform
