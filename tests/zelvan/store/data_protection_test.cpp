// The per-user data protection, as both platforms give it: libsodium's secret box under a per-user key file
// on Linux, DPAPI on Windows (run under Wine in the cross build).
#include "data_protection_expectations.h"
#include "platform/data_protection.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

using zelvan::platform::DataProtection;

namespace {

const std::string& kPassword = storetest::kProtectionTestPassword;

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
        << "every protection takes a new nonce or salt";
}

TEST(DataProtection, AlteredValuesFailWithoutShowingTheValue) {
    storetest::TempFolder keys;
    DataProtection protection(keys.path());
    const auto sealed = protection.protect(kPassword);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The last bytes are covered by the check of both forms (the secret box's tag leads, DPAPI's signature
    // closes the value); DPAPI leaves some of its header, the description, unchecked.
    std::vector<Case> cases = {{"last byte flipped", sealed},
                               {"cut short", {sealed.begin(), sealed.begin() + std::ptrdiff_t(sealed.size() / 2)}},
                               {"three bytes", {1, 2, 3}},
                               {"nothing", {}}};
    cases[0].bytes.back() ^= 0x01;
    for (const Case& c : cases)
        storetest::expectRefusedWithoutThePassword(protection, c.bytes, c.name);
}

} // namespace
