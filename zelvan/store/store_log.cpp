/*
 * Defines the logging category that the header declares for the store.
 */
#include "store/store_log.h"

namespace zelvan::store {

Q_LOGGING_CATEGORY(lcStore, "zelvan.store")

} // namespace zelvan::store
