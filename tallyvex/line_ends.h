#pragma once

#include <cstdio>

namespace tallyvex {

/// Makes `stream` write "\n" as it stands. Windows' C runtime turns it into "\r\n" on streams in text
/// mode, the console's included; the engine reads lines that each end with a single "\n".
void keepLineEndsAsWritten(std::FILE* stream);

} // namespace tallyvex
