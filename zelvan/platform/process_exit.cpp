/*
 * Asks the running event loop to return `code`. The process ends only once control leaves the
 * loop, not during this call.
 */
#include "platform/process_exit.h"

#include <QCoreApplication>

namespace zelvan {

void ApplicationExit::exit(int code) {
    QCoreApplication::exit(code);
}

} // namespace zelvan
