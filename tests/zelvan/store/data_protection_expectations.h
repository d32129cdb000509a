#pragma once

#include "platform/data_protection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace storetest {

/// The password that the data protection tests protect: ASCII and Persian letters.
extern const std::string kProtectionTestPassword;

/// Expects `protection` to refuse `bytes` with a DataProtectionError whose message does not hold
/// kProtectionTestPassword; `name` names the case in a failure.
void expectRefusedWithoutThePassword(zelvan::platform::DataProtection& protection,
                                     const std::vector<std::uint8_t>& bytes, const std::string& name);

} // namespace storetest
