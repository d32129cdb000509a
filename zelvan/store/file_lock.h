#pragma once

#include <cstdint>
#include <filesystem>

namespace zelvan::store {

/// An exclusive operating-system lock on a file (flock on Linux, LockFileEx on Windows), held until the
/// object goes away. It excludes other processes, and other openers inside this process as well.
class FileLock {
public:
    /// Opens `path` for writing, creating it, and locks it without waiting. Fails with BoxError of kind
    /// Locked when someone else holds the lock, of kind Io when the file cannot be opened.
    static FileLock acquire(const std::filesystem::path& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(std::intptr_t handle) : m_handle(handle) {}
    void release() noexcept;

    std::intptr_t m_handle;
};

} // namespace zelvan::store
