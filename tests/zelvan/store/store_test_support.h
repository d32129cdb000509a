#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace storetest {

/// A fresh folder under the system's temp folder, removed with everything in it at the end. Its name holds
/// a blank and non-ASCII letters.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Exit status of the box-open probe, a separate process: 0 opened, 3 locked elsewhere, 4 other failure.
int runOpenProbe(const std::filesystem::path& folder, const std::string& box);

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// Whether `needle` occurs in `haystack` as a run of bytes.
bool containsBytes(const std::vector<std::uint8_t>& haystack, const std::string& needle);

#ifndef _WIN32
/// Makes writes past `bytes` in any file fail (as a full disk would) until the object goes away. POSIX
/// only: Windows has no per-process limit on file sizes, so tests of failed writes do not run there.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t m_previousSoft;
};
#endif

} // namespace storetest
