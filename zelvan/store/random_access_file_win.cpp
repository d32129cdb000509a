/*
 * Wraps a Windows handle, stored as an integer, and reads and writes at offsets given in an
 * OVERLAPPED. The handle is opened without overlapped mode, so each call completes before it
 * returns. Transfers run in chunks of at most 1u << 30 bytes (1 073 741 824), because ReadFile and
 * WriteFile take a 32-bit count. Errors come from GetLastError at the moment fail is called, so
 * fail must follow the failing call directly.
 */
#include "store/box_error.h"
#include "store/random_access_file.h"

#include <algorithm>
#include <string>
#include <utility>
#include <windows.h>

namespace zelvan::store {

namespace {

const std::intptr_t kNoHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

HANDLE asHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw BoxError(BoxErrorKind::Io,
                   "Cannot " + what + " " + path.string() + " (error " + std::to_string(::GetLastError()) + ").");
}

// Splits a 64-bit offset into two 32-bit halves: offset 4 294 967 312 (2^32 + 16) gives Offset 16
// and OffsetHigh 1.
OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = DWORD(offset & 0xFFFFFFFFu);
    position.OffsetHigh = DWORD(offset >> 32);
    return position;
}

} // namespace

RandomAccessFile RandomAccessFile::open(const std::filesystem::path& path, bool create) {
    // Sharing delete lets compaction rename over the file while another handle reads it.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("open", path);
    return RandomAccessFile(path, reinterpret_cast<std::intptr_t>(file));
}

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_handle(std::exchange(other.m_handle, kNoHandle)) {}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

RandomAccessFile::~RandomAccessFile() {
    close();
}

std::vector<std::uint8_t> RandomAccessFile::readAll() {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(asHandle(m_handle), &size))
        fail("read", m_path);
    std::vector<std::uint8_t> bytes(std::size_t(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED position = at(done);
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(asHandle(m_handle), bytes.data() + done, chunk, &n, &position)) {
            // Reading at or past the end means the file shrank after GetFileSizeEx, so the bytes
            // read so far are kept.
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            fail("read", m_path);
        }
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    return bytes;
}

void RandomAccessFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        OVERLAPPED position = at(offset + done);
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD n = 0;
        if (!::WriteFile(asHandle(m_handle), bytes.data() + done, chunk, &n, &position))
            fail("write", m_path);
        // WriteFile may report fewer bytes than asked, so the loop continues from the next offset.
        done += n;
    }
}

void RandomAccessFile::truncate(std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = LONGLONG(size);
    // Sets the end of file to size, which either shortens the file or extends it.
    if (!::SetFileInformationByHandle(asHandle(m_handle), FileEndOfFileInfo, &end, sizeof end))
        fail("truncate", m_path);
}

void RandomAccessFile::sync() {
    if (!::FlushFileBuffers(asHandle(m_handle)))
        fail("flush", m_path);
}

void RandomAccessFile::close() noexcept {
    if (m_handle != kNoHandle)
        ::CloseHandle(asHandle(m_handle));
    // INVALID_HANDLE_VALUE marks a closed or moved-from object, so later calls to close do
    // nothing.
    m_handle = kNoHandle;
}

} // namespace zelvan::store
