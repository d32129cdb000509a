#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zelvan::platform {

/// A failure to protect or restore a value. The message never contains the value.
class DataProtectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The operating system's per-user data protection: only the same user on the same machine can turn what
/// `protect` returns back into the plain value. Windows uses DPAPI; Linux a libsodium secret box
/// (XSalsa20-Poly1305) under a random per-user key in a file that only its owner may read.
class DataProtection {
public:
    /// `keyFolder` holds the per-user key file on Linux, created on first use; Windows does not use it.
    explicit DataProtection(std::filesystem::path keyFolder);
    ~DataProtection();
    DataProtection(const DataProtection&) = delete;
    DataProtection& operator=(const DataProtection&) = delete;

    std::vector<std::uint8_t> protect(std::string_view plain);
    /// Fails when the bytes were altered or were protected for another user or under another key.
    std::string unprotect(std::span<const std::uint8_t> protectedBytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zelvan::platform
