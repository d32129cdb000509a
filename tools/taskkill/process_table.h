#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace taskkill_stand_in {

/// A running process of the current user as /proc shows it.
struct ProcessEntry {
    pid_t pid = 0;
    std::string executable; // what /proc/PID/exe points at
    std::string coreFolder; // the stand-in core's mark, ZELVAN_CORE_FOLDER in its environment, or empty
};

/// The current user's processes, this one left out.
std::vector<ProcessEntry> ownProcesses();

/// Whether `entry` is the program `image` ("xray.exe" or "xray", any case of the ".exe") of `folder`: its
/// executable lies in that folder, or it is a stand-in core that marked that folder as its own.
bool isImageOf(const ProcessEntry& entry, const std::string& image, const std::string& folder);

} // namespace taskkill_stand_in
