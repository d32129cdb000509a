#pragma once

#include <stdexcept>
#include <string>

namespace zelvan::store {

enum class BoxErrorKind {
    NotEnoughBytes, ///< the input ended before a byte that was needed
    TypeMismatch,   ///< a value of another kind than the reader expects
    Undecodable,    ///< a frame or value that the store cannot decode
    InvalidArgument,
    Locked, ///< another process holds the box open
    Io,
};

/// The failure of a box-store operation. Messages name boxes, keys and byte offsets, never values.
class BoxError : public std::runtime_error {
public:
    BoxError(BoxErrorKind kind, const std::string& message);

    BoxErrorKind kind() const noexcept { return m_kind; }

    /// "Not enough bytes available."
    static BoxError notEnoughBytes();

private:
    BoxErrorKind m_kind;
};

} // namespace zelvan::store
