#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zelvan::store {

/// A file opened for reading and writing at explicit offsets. Failures are BoxError of kind Io that name
/// the file and the system's reason.
class RandomAccessFile {
public:
    /// Opens an existing file, or creates it when `create` is set.
    static RandomAccessFile open(const std::filesystem::path& path, bool create);

    RandomAccessFile(RandomAccessFile&& other) noexcept;
    RandomAccessFile& operator=(RandomAccessFile&& other) noexcept;
    RandomAccessFile(const RandomAccessFile&) = delete;
    RandomAccessFile& operator=(const RandomAccessFile&) = delete;
    ~RandomAccessFile();

    std::vector<std::uint8_t> readAll();
    /// Writes all of `bytes` at `offset`, or fails.
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void truncate(std::uint64_t size);
    /// Waits until the written bytes are on the disk.
    void sync();
    void close() noexcept;

    const std::filesystem::path& path() const { return m_path; }

private:
    RandomAccessFile(std::filesystem::path path, std::intptr_t handle)
        : m_path(std::move(path)), m_handle(handle) {}

    std::filesystem::path m_path;
    std::intptr_t m_handle;
};

} // namespace zelvan::store
