#pragma once

namespace tallyvex {

/// Puts in place the event engine that gRPC's channels use: the single-worker one, or gRPC's own, as the
/// build chose (TALLYVEX_SINGLE_WORKER_ENGINE). Called once, before the first channel is made.
void chooseEventEngine();

} // namespace tallyvex
