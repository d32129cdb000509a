#pragma once

#include "store/box_value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace storetest {

using Bytes = std::vector<std::uint8_t>;

/// A whole frame around `content` (key kind, key, value): the length in front, the CRC-32 behind.
Bytes frameOf(const Bytes& content);
Bytes textKey(const std::string& key);
Bytes integerKey(std::uint32_t key);
Bytes textValue(const std::string& text);
Bytes integerValue(double number);
Bytes concat(std::initializer_list<Bytes> parts);
/// A server record's layout (after its kind byte) with seven of the eight fields: `missing` is left out.
Bytes serverLayoutWithout(std::uint8_t missing);

/// Values as comparable texts: "text:abc", "int:5", "bool:1", "null", "server:id|...|ping|oprator".
std::string describe(const zelvan::store::BoxValue& value);
std::map<std::string, std::string>
snapshot(const std::map<zelvan::store::BoxKey, zelvan::store::BoxValue>& values);

} // namespace storetest
