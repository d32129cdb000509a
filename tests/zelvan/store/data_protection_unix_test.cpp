// The Linux form of the data protection: the per-user key file and values protected under another key.
#include "data_protection_expectations.h"
#include "platform/data_protection.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using zelvan::platform::DataProtection;

namespace {

const std::string& kPassword = storetest::kProtectionTestPassword;

TEST(DataProtectionKeyFile, BelongsToItsOwnerAloneAndServesTheNextRun) {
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

TEST(DataProtectionKeyFile, ForeignKeysAndBadKeyFilesFailWithoutShowingTheValue) {
    storetest::TempFolder keys;
    storetest::TempFolder otherUser;
    const auto sealed = DataProtection(keys.path()).protect(kPassword);
    const auto expectFailure = [&](const char* name, const fs::path& folder) {
        DataProtection protection(folder);
        storetest::expectRefusedWithoutThePassword(protection, sealed, name);
    };
    expectFailure("another key", otherUser.path());
    storetest::writeFile(keys.path() / "password.key", {1, 2, 3});
    expectFailure("key file of the wrong size", keys.path());
}

} // namespace
