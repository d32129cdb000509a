/*
 * Wraps a POSIX descriptor and reads and writes with pread and pwrite at explicit offsets, so no
 * shared file position is used. Each call that transfers data loops until the whole span is done
 * and repeats calls interrupted by EINTR. Any other failure becomes a BoxError of kind Io carrying
 * the strerror text.
 */
#include "store/box_error.h"
#include "store/random_access_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zelvan::store {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw BoxError(BoxErrorKind::Io, "Cannot " + what + " " + path.string() + ": " + std::strerror(error));
}

} // namespace

RandomAccessFile RandomAccessFile::open(const std::filesystem::path& path, bool create) {
    // O_CREAT is added only when create is set, so otherwise opening a missing file fails; new
    // files get mode 0644.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0)
        fail("open", path, errno);
    return RandomAccessFile(path, fd);
}

RandomAccessFile::RandomAccessFile(RandomAccessFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_handle(std::exchange(other.m_handle, -1)) {}

RandomAccessFile& RandomAccessFile::operator=(RandomAccessFile&& other) noexcept {
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

RandomAccessFile::~RandomAccessFile() {
    close();
}

std::vector<std::uint8_t> RandomAccessFile::readAll() {
    const int fd = int(m_handle);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail("read", m_path, errno);
    std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("read", m_path, errno);
        if (n == 0)
            break; // shrunk meanwhile; what was read is all there is
        done += std::size_t(n);
    }
    // Shortens the result when the file ended before the size that fstat reported.
    bytes.resize(done);
    return bytes;
}

void RandomAccessFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(int(m_handle), bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("write", m_path, errno);
        // pwrite may write fewer bytes than asked, so the next pass continues at offset plus done.
        done += std::size_t(n);
    }
}

void RandomAccessFile::truncate(std::uint64_t size) {
    int result;
    do {
        result = ::ftruncate(int(m_handle), off_t(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        fail("truncate", m_path, errno);
}

void RandomAccessFile::sync() {
    if (::fsync(int(m_handle)) != 0)
        fail("flush", m_path, errno);
}

void RandomAccessFile::close() noexcept {
    if (m_handle >= 0)
        ::close(int(m_handle));
    // -1 marks a closed or moved-from object, so a second close and the destructor do nothing.
    m_handle = -1;
}

} // namespace zelvan::store
