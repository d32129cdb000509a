#include "platform/session_end.h"

namespace zelvan {

// Windows ends a session by messages to the window, which the toolkit's session manager turns into its
// commit-data request; main connects that one. No console signal reaches a windowed program.
SessionEndWatcher::SessionEndWatcher(QObject* parent) : QObject(parent) {}

SessionEndWatcher::~SessionEndWatcher() = default;

} // namespace zelvan
