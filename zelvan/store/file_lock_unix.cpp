/*
 * Takes the box's lock with flock on a descriptor opened only for the lock file. The descriptor is
 * the lock, so closing it in release drops the lock.
 */
#include "store/box_error.h"
#include "store/file_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace zelvan::store {

FileLock FileLock::acquire(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw BoxError(BoxErrorKind::Io,
                       "Cannot open the lock file " + path.string() + ": " + std::strerror(errno));
    int result;
    do {
        // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; a call
        // interrupted by a signal is repeated.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw BoxError(BoxErrorKind::Locked, "The box is open in another process (" + path.string() + ").");
        throw BoxError(BoxErrorKind::Io, "Cannot lock " + path.string() + ": " + std::strerror(error));
    }
    return FileLock(fd);
}

// The moved-from lock holds -1, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept : m_handle(std::exchange(other.m_handle, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() noexcept {
    if (m_handle >= 0)
        ::close(int(m_handle)); // closing the only descriptor drops the lock
    m_handle = -1;
}

} // namespace zelvan::store
