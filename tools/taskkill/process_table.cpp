/*
 * Lists the current user's processes from /proc and matches them against an image name.
 * ownProcesses reads, for each numeric entry, the owner, the exe link and the ZELVAN_CORE_FOLDER
 * value from the environment. isImageOf accepts a process whose executable is exactly
 * folder/program, or, for "xray" only, one whose environment mark equals the folder.
 */
#include "process_table.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace taskkill_stand_in {

namespace {

std::string readLink(const std::string& path) {
    char target[4096];
    // readlink adds no terminator, so the returned length is used. A failure, such as a process
    // without a readable exe link, yields an empty string.
    const auto length = readlink(path.c_str(), target, sizeof target - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

std::string markedFolder(const std::string& environFile) {
    // The environ file holds NUL-separated KEY=VALUE entries, and the first entry with the key
    // wins. An unreadable file reads as empty, so no mark is found.
    std::ifstream in(environFile, std::ios::binary);
    const std::string environ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "ZELVAN_CORE_FOLDER=";
    std::size_t at = 0;
    while (at < environ.size()) {
        const std::size_t end = environ.find('\0', at);
        const std::string entry = environ.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (entry.rfind(key, 0) == 0)
            return entry.substr(key.size());
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return {};
}

// ".exe" in any case is stripped only when something precedes it: "Xray.EXE" becomes "Xray", while
// ".exe" alone stays as it is.
std::string withoutExe(std::string image) {
    std::string lower = image;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0)
        image.resize(image.size() - 4);
    return image;
}

} // namespace

std::vector<ProcessEntry> ownProcesses() {
    std::vector<ProcessEntry> entries;
    DIR* proc = opendir("/proc");
    if (!proc)
        return entries;
    const uid_t me = getuid();
    const pid_t self = getpid();
    while (const dirent* item = readdir(proc)) {
        const std::string name = item->d_name;
        // Only all-digit names are process directories; entries such as "self" or "net" are
        // skipped.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string base = "/proc/" + name;
        struct stat info {};
        // A process that exits between readdir and stat fails stat and is skipped.
        if (stat(base.c_str(), &info) != 0 || info.st_uid != me)
            continue; // never another user's process
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == self)
            continue;
        entries.push_back({pid, readLink(base + "/exe"), markedFolder(base + "/environ")});
    }
    closedir(proc);
    return entries;
}

bool isImageOf(const ProcessEntry& entry, const std::string& image, const std::string& folder) {
    const std::string program = withoutExe(image);
    // This is an exact string comparison, and "xray" below is case-sensitive, so "XRAY.exe" is
    // matched only through its executable path.
    if (entry.executable == folder + "/" + program)
        return true;
    return program == "xray" && entry.coreFolder == folder;
}

} // namespace taskkill_stand_in
