// The password's stored form over the platform's data protection (DPAPI under Wine, the secret box on
// Linux): the round trip through a box file, with the password in no file, and the values that cannot be
// restored.
#include "data_protection_expectations.h"
#include "platform/data_protection.h"
#include "store/base64_bytes.h"
#include "store/box_file.h"
#include "store/password_form.h"
#include "store/type_adapter.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zelvan::store;
using zelvan::platform::DataProtection;

namespace {

const std::string& kPassword = storetest::kProtectionTestPassword;

// Copies the raw UTF-16 code units, two bytes each in host order, into a std::string. This lets
// the scan look for the password as a wide-character API would write it, not only as UTF-8.
std::string utf16Bytes(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

TEST(PasswordForm, RoundTripsThroughABoxFileWithThePasswordInNoFile) {
    storetest::TempFolder documents;
    // The keys folder sits inside documents, so the recursive scan below also reads the key file
    // and checks that it does not hold the password either.
    DataProtection protection(documents.path() / "keys");
    const auto registry = std::make_shared<AdapterRegistry>();
    {
        auto box = BoxFile::open(documents.path(), "data", registry);
        const FrameEntry entry[] = {{std::string("password"), protectedPasswordForm(protection, kPassword)}};
        box.file->append(entry);
    }
    // The same password as a UTF-16 literal. It is searched for in this form and in UTF-8, since
    // either encoding would expose it.
    const std::string utf16 = utf16Bytes(u"Pa$$w0rd-\u0631\u0645\u0632");
    for (const auto& file : fs::recursive_directory_iterator(documents.path())) {
        if (!file.is_regular_file())
            continue;
        const auto bytes = storetest::readFile(file.path());
        EXPECT_FALSE(storetest::containsBytes(bytes, kPassword)) << file.path();
        EXPECT_FALSE(storetest::containsBytes(bytes, utf16)) << file.path();
    }
    auto reopened = BoxFile::open(documents.path(), "data", registry);
    // The protected form is stored as text. std::get throws if the value came back under another
    // alternative, and at throws if the key is absent.
    const auto& stored = std::get<std::string>(reopened.values.at(std::string("password")));
    EXPECT_TRUE(stored.starts_with(kPasswordFormMarker));
    const RestoredPassword restored = restoredPassword(protection, stored);
    EXPECT_EQ(restored.password, kPassword);
    EXPECT_FALSE(restored.failure.has_value());
}

TEST(PasswordForm, ReadsPlainAndEmptyValuesAsTheyStandAndUnrestorableOnesAsEmpty) {
    storetest::TempFolder keys;
    DataProtection protection(keys.path());
    EXPECT_EQ(protectedPasswordForm(protection, ""), "") << "nothing to hide in a signed-out store";
    auto altered = protection.protect(kPassword);
    // Flipping one bit of the last byte makes the value fail the check that both platform forms
    // keep over their ends.
    altered.back() ^= 0x01;
    const std::string marker(kPasswordFormMarker);
    struct Case {
        const char* name;
        std::string stored;
        std::string password;
        bool fails;
    };
    // A value is treated as protected only when it starts with the marker. Anything else,
    // including an empty value, comes back as it stands with no failure. A marked value that
    // cannot be decoded or restored gives an empty password and a failure message.
    const Case cases[] = {
        {"plain text left by an older client", "legacy-plain", "legacy-plain", false},
        {"empty", "", "", false},
        {"altered", marker + toBase64(altered), "", true},
        {"marker without Base64", marker + "%%%", "", true},
        {"Base64 of the wrong length", marker + "QUJD" + "R", "", true},
    };
    for (const Case& c : cases) {
        const RestoredPassword restored = restoredPassword(protection, c.stored);
        EXPECT_EQ(restored.password, c.password) << c.name;
        EXPECT_EQ(restored.failure.has_value(), c.fails) << c.name;
        // Failure messages must not carry the password either, just like the data protection
        // errors.
        if (restored.failure) {
            EXPECT_EQ(restored.failure->find(kPassword), std::string::npos) << c.name;
        }
    }
}

TEST(Base64Bytes, StandardAlphabetWithPadding) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // The cases cover each padding length: one byte gives two '=', two bytes give one, three give
    // none. The last case produces '+' and '/', the two letters where the standard alphabet
    // differs from the URL-safe one.
    const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                          {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(toBase64(bytes), c.text);
        EXPECT_EQ(fromBase64(c.text), bytes) << c.text;
    }
    // Each refused text breaks one rule: padding that is short or absent, padding that is
    // excessive, padding at the start, URL-safe letters, and padding followed by more text.
    for (const char* refused : {"Zg=", "Zg", "Z===", "=Zg=", "Zm-v", "Zm_v", "Zg==Zg=="})
        EXPECT_FALSE(fromBase64(refused).has_value()) << refused;
}

} // namespace
