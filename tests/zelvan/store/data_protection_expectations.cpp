/*
 * Holds the password that the data protection tests share, and a check that unprotecting given
 * bytes throws DataProtectionError and that the error message does not contain that password.
 */
#include "data_protection_expectations.h"

#include <gtest/gtest.h>

namespace storetest {

const std::string kProtectionTestPassword = "Pa$$w0rd-\u0631\u0645\u0632";

void expectRefusedWithoutThePassword(zelvan::platform::DataProtection& protection,
                                     const std::vector<std::uint8_t>& bytes, const std::string& name) {
    try {
        protection.unprotect(bytes);
        ADD_FAILURE() << name << ": restored";
    } catch (const zelvan::platform::DataProtectionError& error) {
        EXPECT_EQ(std::string(error.what()).find(kProtectionTestPassword), std::string::npos) << name;
    }
}

} // namespace storetest
