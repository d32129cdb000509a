/*
 * Flushes buffered output, then puts the stream's descriptor in binary mode.
 */
#include "line_ends.h"

#include <fcntl.h>
#include <io.h>

namespace tallyvex {

void keepLineEndsAsWritten(std::FILE* stream) {
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
}

} // namespace tallyvex
