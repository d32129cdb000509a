#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tallyvex::testing {

struct ChildResult {
    int exitStatus = -1; ///< -1 when the child did not exit normally
    std::string standardOutput;
    std::string standardError;
    std::chrono::milliseconds elapsed{0};
};

/// Environment changes for the child: a value sets the variable, nothing removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

/// Runs a program to its end with the given arguments (the program path is passed as the first) and
/// collects both output streams. The child is killed after `limit`.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const EnvironmentChanges& environment = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(30));

/// Starts a program (argv[0] is its path) with standard output and standard error thrown away, without
/// waiting for it. Gives its process id, or 0 when it could not be started.
int startSilenced(const std::vector<std::string>& argv);

} // namespace tallyvex::testing
