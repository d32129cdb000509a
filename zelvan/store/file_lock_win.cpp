/*
 * Takes the box's lock with LockFileEx on a handle to the lock file, and closing the handle in
 * release ends it. INVALID_HANDLE_VALUE marks an object that holds nothing, such as one that has
 * been moved from.
 */
#include "store/box_error.h"
#include "store/file_lock.h"

#include <utility>
#include <windows.h>

namespace zelvan::store {

namespace {

HANDLE asHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

const std::intptr_t kNoHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

} // namespace

FileLock FileLock::acquire(const std::filesystem::path& path) {
    // OPEN_ALWAYS creates the file when it is missing. The share flags let other handles open it;
    // exclusion comes only from the lock below.
    const HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw BoxError(BoxErrorKind::Io, "Cannot open the lock file " + path.string() + " (error " +
                                             std::to_string(::GetLastError()) + ").");
    OVERLAPPED whole{};
    // The zeroed OVERLAPPED gives offset zero, and a length of MAXDWORD in both halves covers the
    // whole file. LOCKFILE_FAIL_IMMEDIATELY turns a held lock into ERROR_LOCK_VIOLATION instead of
    // a wait.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        // The error is read before CloseHandle, which could change it.
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION)
            throw BoxError(BoxErrorKind::Locked, "The box is open in another process (" + path.string() + ").");
        throw BoxError(BoxErrorKind::Io,
                       "Cannot lock " + path.string() + " (error " + std::to_string(error) + ").");
    }
    return FileLock(reinterpret_cast<std::intptr_t>(file));
}

FileLock::FileLock(FileLock&& other) noexcept : m_handle(std::exchange(other.m_handle, kNoHandle)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, kNoHandle);
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() noexcept {
    if (m_handle != kNoHandle)
        ::CloseHandle(asHandle(m_handle)); // closing the handle releases its locks
    m_handle = kNoHandle;
}

} // namespace zelvan::store
