/*
 * Reads the current local date and time from the system.
 */
#include "platform/clock.h"

namespace zelvan {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

} // namespace zelvan
