/*
 * Builds the store's exception, which carries a BoxErrorKind beside its runtime_error message.
 */
#include "store/box_error.h"

namespace zelvan::store {

BoxError::BoxError(BoxErrorKind kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}

BoxError BoxError::notEnoughBytes() {
    return BoxError(BoxErrorKind::NotEnoughBytes, "Not enough bytes available.");
}

} // namespace zelvan::store
