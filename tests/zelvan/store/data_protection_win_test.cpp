// The Windows form of the data protection (DPAPI): values of another user and of another program.
#include "data_protection_expectations.h"
#include "platform/data_protection.h"

#include <gtest/gtest.h>
// clang-format off
#include <windows.h> // before dpapi.h, which relies on its types
#include <dpapi.h>
// clang-format on

using zelvan::platform::DataProtection;

namespace {

const std::string kPassword = "Pa$$w0rd-\u0631\u0645\u0632";

std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// kPassword as this program protected it for the user "zelvan-other-user" under Wine, whose protection is
// keyed by the user's name. Real Windows finds no master key of the current user for it either.
const std::vector<std::uint8_t> kOtherUsersValue =
    fromHex("0100000057696e652043727970743332206f6b000100000057696e6520437279"
            "70743332206f6b00000000000e0000007a0065006c00760061006e0000000366"
            "0000a80000001000000057696e652043727970743332206f6b00000000000480"
            "0000a0000000100000000fb1cada3e52891af5eb6e21a48a5b581000000031eb"
            "3d2839f38a2d1c9382e193aaecb4140000001e3111b26392a64344149dd4367b"
            "6b8360b67d52");

// The password as another program of the same user would protect it: DPAPI with entropy of its own.
std::vector<std::uint8_t> protectedByAnotherProgram(const std::string& plain) {
    DATA_BLOB input{DWORD(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    char otherEntropy[] = "another.program";
    DATA_BLOB entropy{DWORD(sizeof otherEntropy - 1), reinterpret_cast<BYTE*>(otherEntropy)};
    DATA_BLOB output{};
    if (!::CryptProtectData(&input, L"other", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output))
        return {};
    std::vector<std::uint8_t> bytes(output.pbData, output.pbData + output.cbData);
    ::LocalFree(output.pbData);
    return bytes;
}

TEST(DataProtectionDpapi, ValuesOfAnotherUserOrAnotherProgramFailWithoutShowingTheValue) {
    DataProtection protection{std::filesystem::path()};
    const auto otherProgramsValue = protectedByAnotherProgram(kPassword);
    ASSERT_FALSE(otherProgramsValue.empty());
    for (const auto& [name, bytes] :
         {std::pair{"another user", kOtherUsersValue}, std::pair{"another program", otherProgramsValue}})
        storetest::expectRefusedWithoutThePassword(protection, bytes, name);
}

} // namespace
