#include "line_ends.h"

namespace tallyvex {

void keepLineEndsAsWritten(std::FILE*) {} // POSIX streams never translate line ends

} // namespace tallyvex
