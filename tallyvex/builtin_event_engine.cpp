// The build without the single-worker engine: gRPC keeps its own event engine and its thread pool.
#include "event_engine_choice.h"

namespace tallyvex {

void chooseEventEngine() {}

} // namespace tallyvex
