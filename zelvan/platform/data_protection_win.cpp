/*
 * Windows side of the per-user data protection, built on DPAPI's CryptProtectData and
 * CryptUnprotectData. Both calls pass the same fixed entropy and forbid any prompt. The key folder
 * is ignored and the implementation holds no state. Output buffers come from the system and are
 * wiped and released by `LocalBlob` on every path.
 */
#include "platform/data_protection.h"

// clang-format off
#include <windows.h> // before dpapi.h, which relies on its types
#include <dpapi.h>
// clang-format on

namespace zelvan::platform {

namespace {

// Not a secret: it only keeps other programs of the same user from unprotecting our values by accident.
constexpr char kEntropy[] = "zelvan.store.password";

// Wraps caller memory without copying. The const is cast away only because DATA_BLOB holds a
// non-const pointer.
DATA_BLOB blobOf(const void* data, std::size_t size) {
    DATA_BLOB blob{};
    blob.cbData = DWORD(size);
    blob.pbData = static_cast<BYTE*>(const_cast<void*>(data));
    return blob;
}

// Owns the buffer DPAPI allocates for its output. It zeroes that buffer before LocalFree, so a
// thrown error or a normal return both leave no plain bytes behind.
class LocalBlob {
public:
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData) {
            SecureZeroMemory(blob.pbData, blob.cbData);
            ::LocalFree(blob.pbData);
        }
    }
};

} // namespace

struct DataProtection::Impl {};

DataProtection::DataProtection(std::filesystem::path) : m_impl(std::make_unique<Impl>()) {}

DataProtection::~DataProtection() = default;

std::vector<std::uint8_t> DataProtection::protect(std::string_view plain) {
    DATA_BLOB input = blobOf(plain.data(), plain.size());
    // The terminating NUL is left out. Protect and unprotect must pass exactly the same bytes, or
    // restoring fails.
    DATA_BLOB entropy = blobOf(kEntropy, sizeof kEntropy - 1);
    LocalBlob output;
    if (!::CryptProtectData(&input, L"zelvan", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &output.blob))
        throw DataProtectionError("The value cannot be protected (error " + std::to_string(::GetLastError()) +
                                  ").");
    return std::vector<std::uint8_t>(output.blob.pbData, output.blob.pbData + output.blob.cbData);
}

std::string DataProtection::unprotect(std::span<const std::uint8_t> protectedBytes) {
    DATA_BLOB input = blobOf(protectedBytes.data(), protectedBytes.size());
    DATA_BLOB entropy = blobOf(kEntropy, sizeof kEntropy - 1);
    LocalBlob output;
    // No description is asked back. A value protected by another user, or with other entropy,
    // makes the call fail and raise.
    if (!::CryptUnprotectData(&input, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                              &output.blob))
        throw DataProtectionError("The protected value cannot be restored (error " +
                                  std::to_string(::GetLastError()) + ").");
    return std::string(reinterpret_cast<const char*>(output.blob.pbData), output.blob.cbData);
}

} // namespace zelvan::platform
