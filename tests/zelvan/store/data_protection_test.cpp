// The per-user data protection of Linux: libsodium secret box under a key file that only its owner reads.
#include "platform/data_protection.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using zelvan::platform::DataProtection;
using zelvan::platform::DataProtectionError;

namespace {

const std::string kPassword = "Pa$$w0rd-رمز";

TEST(DataProtection, RoundTripsWithoutThePlainBytesInTheProtectedForm) {
    storetest::TempFolder keys;
    DataProtection protection(keys.path() / "zelvan");
    for (const std::string& plain : {kPassword, std::string(), std::string(1000, 'p')}) {
        const auto sealed = protection.protect(plain);
        EXPECT_EQ(protection.unprotect(sealed), plain);
        if (!plain.empty()) {
            EXPECT_FALSE(storetest::containsBytes(sealed, plain));
        }
    }
    EXPECT_NE(protection.protect(kPassword), protection.protect(kPassword))
        << "every protection takes a new nonce";
}

TEST(DataProtection, TheKeyFileBelongsToItsOwnerAloneAndServesTheNextRun) {
    storetest::TempFolder keys;
    const auto sealed = DataProtection(keys.path()).protect(kPassword);
    const fs::path keyFile = keys.path() / "password.key";
    struct stat info {};
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(DataProtection(keys.path()).unprotect(sealed), kPassword);

    // A key file that others could read is restricted again before it is used.
    ::chmod(keyFile.c_str(), 0644);
    EXPECT_EQ(DataProtection(keys.path()).unprotect(sealed), kPassword);
    ASSERT_EQ(::stat(keyFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(DataProtection, AlteredOrForeignValuesAndBadKeyFilesFailWithoutShowingTheValue) {
    storetest::TempFolder keys;
    storetest::TempFolder otherUser;
    const auto sealed = DataProtection(keys.path()).protect(kPassword);
    auto altered = sealed;
    altered.back() ^= 0x01;

    const auto expectFailure = [&](const char* name, const fs::path& folder,
                                   const std::vector<std::uint8_t>& bytes) {
        try {
            DataProtection(folder).unprotect(bytes);
            ADD_FAILURE() << name << ": restored";
        } catch (const DataProtectionError& error) {
            EXPECT_EQ(std::string(error.what()).find(kPassword), std::string::npos) << name;
        }
    };
    expectFailure("altered byte", keys.path(), altered);
    expectFailure("another key", otherUser.path(), sealed);
    expectFailure("too short", keys.path(), {1, 2, 3});
    storetest::writeFile(keys.path() / "password.key", {1, 2, 3});
    expectFailure("key file of the wrong size", keys.path(), sealed);
}

} // namespace
