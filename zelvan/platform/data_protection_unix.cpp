/*
 * Linux side of the per-user data protection: one random secret-box key lives in a file in the key
 * folder, owned by the user and readable only by them. `protect` and `unprotect` first call
 * `loadKey`, which opens the file or creates it and caches the key in sodium-guarded memory for
 * the object's lifetime. A sealed value is a random nonce followed by libsodium's MAC and
 * ciphertext.
 */
#include "platform/data_protection.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvan::platform {

namespace {

constexpr const char* kKeyFileName = "password.key";

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw DataProtectionError(what + " " + path.string() + ": " + std::strerror(error));
}

// Repeats a read or a write until `size` bytes are through; false on an error or an early end.
template <typename Step> bool transferAll(std::size_t size, Step step) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = step(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool readExactly(int fd, unsigned char* buffer, std::size_t size) {
    return transferAll(size, [&](std::size_t done) { return ::read(fd, buffer + done, size - done); });
}

bool writeExactly(int fd, const unsigned char* buffer, std::size_t size) {
    return transferAll(size, [&](std::size_t done) { return ::write(fd, buffer + done, size - done); });
}

// Owns one file descriptor and closes it on scope exit. A negative value means there is nothing to
// close, so a failed `open` can be wrapped before its result is checked.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

struct DataProtection::Impl {
    std::filesystem::path keyFolder;
    // Null until `loadKey` succeeds; after that it is reused by every call and freed only by the
    // destructor.
    unsigned char* key = nullptr; // guarded, locked memory from sodium_malloc

    ~Impl() {
        if (key)
            sodium_free(key);
    }

    const unsigned char* loadKey();
    void createKeyFile(const std::filesystem::path& keyFile);
    void readKeyFile(int fd, const std::filesystem::path& keyFile);
};

// The key is written to a private temporary file and linked into place, so that two clients starting at
// once agree on one key and no reader ever sees a half-written one.
void DataProtection::Impl::createKeyFile(const std::filesystem::path& keyFile) {
    unsigned char fresh[crypto_secretbox_KEYBYTES];
    randombytes_buf(fresh, sizeof fresh);
    const auto temporary = keyFolder / (std::string(kKeyFileName) + ".new-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(randombytes_uniform(1u << 30)));
    {
        Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0) {
            // The fresh key is wiped on every exit path, so no copy stays on the stack after a
            // failure.
            sodium_memzero(fresh, sizeof fresh);
            fail("Cannot create the key file", temporary, errno);
        }
        // fsync runs before the link, so the name never points at a key that is not yet on disk.
        const bool written = writeExactly(fd.get(), fresh, sizeof fresh) && ::fsync(fd.get()) == 0;
        sodium_memzero(fresh, sizeof fresh);
        if (!written) {
            const int error = errno;
            ::unlink(temporary.c_str());
            fail("Cannot write the key file", temporary, error);
        }
    }
    const int linked = ::link(temporary.c_str(), keyFile.c_str());
    // errno is saved before the unlink, which may overwrite it. The temporary name is removed
    // whether or not the link succeeded.
    const int error = errno;
    ::unlink(temporary.c_str());
    if (linked != 0 && error != EEXIST) // EEXIST: another client was first; its key is the one
        fail("Cannot create the key file", keyFile, error);
}

void DataProtection::Impl::readKeyFile(int fd, const std::filesystem::path& keyFile) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail("Cannot read the key file", keyFile, errno);
    // The key file is refused unless it is a regular file owned by the effective user and exactly
    // one key long. A file with any group or other permission bits is narrowed to 0600 before it
    // is read.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        throw DataProtectionError("The key file " + keyFile.string() + " is not a file of the current user.");
    if (info.st_size != off_t(crypto_secretbox_KEYBYTES))
        throw DataProtectionError("The key file " + keyFile.string() + " has the wrong size.");
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)
        fail("Cannot restrict to its owner the key file", keyFile, errno);
    // The key is read straight into sodium-guarded memory and stored in `key` only after a full
    // read. On a short read that memory is freed, so `key` stays null.
    unsigned char* loaded = static_cast<unsigned char*>(sodium_malloc(crypto_secretbox_KEYBYTES));
    if (!loaded)
        throw DataProtectionError("Cannot allocate memory for the key.");
    if (!readExactly(fd, loaded, crypto_secretbox_KEYBYTES)) {
        sodium_free(loaded);
        throw DataProtectionError("The key file " + keyFile.string() + " cannot be read.");
    }
    key = loaded;
}

const unsigned char* DataProtection::Impl::loadKey() {
    if (key)
        return key;
    // sodium_init runs before any random bytes are drawn. It may be called again when an earlier
    // load failed.
    if (sodium_init() < 0)
        throw DataProtectionError("libsodium cannot be initialised.");
    std::error_code created;
    std::filesystem::create_directories(keyFolder, created);
    if (created)
        throw DataProtectionError("Cannot create the key folder " + keyFolder.string() + ": " + created.message());
    const auto keyFile = keyFolder / kKeyFileName;
    // At most two rounds. The first open finds no file and creates it, and the second open reads
    // it, or reads the file a racing client linked first. A file that vanishes twice ends in the
    // throw below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Descriptor fd(::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() >= 0) {
            readKeyFile(fd.get(), keyFile);
            return key;
        }
        if (errno != ENOENT)
            fail("Cannot open the key file", keyFile, errno);
        createKeyFile(keyFile);
    }
    throw DataProtectionError("The key file " + keyFile.string() + " disappeared while it was created.");
}

DataProtection::DataProtection(std::filesystem::path keyFolder) : m_impl(std::make_unique<Impl>()) {
    m_impl->keyFolder = std::move(keyFolder);
}

DataProtection::~DataProtection() = default;

std::vector<std::uint8_t> DataProtection::protect(std::string_view plain) {
    const unsigned char* key = m_impl->loadKey();
    // Layout is nonce then MAC and ciphertext: with libsodium's 24-byte nonce and 16-byte MAC, 10
    // plain bytes seal into 50. An empty value seals into 40.
    std::vector<std::uint8_t> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), sealed.data(), key);
    return sealed;
}

std::string DataProtection::unprotect(std::span<const std::uint8_t> protectedBytes) {
    // The length is checked before the key is loaded, so a truncated value fails without touching
    // the key file.
    if (protectedBytes.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        throw DataProtectionError("The protected value is too short.");
    const unsigned char* key = m_impl->loadKey();
    const auto sealed = protectedBytes.subspan(crypto_secretbox_NONCEBYTES);
    // The plain length is the sealed part minus the MAC: 50 bytes give 50 − 24 − 16 = 10.
    std::string plain(sealed.size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), sealed.data(), sealed.size(),
                                   protectedBytes.data(), key) != 0)
        throw DataProtectionError("The protected value was altered or protected under another key.");
    return plain;
}

} // namespace zelvan::platform
