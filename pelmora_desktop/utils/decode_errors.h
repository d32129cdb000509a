#pragma once

#include <stdexcept>
#include <string>

/// Text that is not valid Base64, UTF-8, a percent escape or a decimal integer.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

/// A cut of a text outside its length.
class RangeError : public std::out_of_range {
public:
    explicit RangeError(const std::string& message) : std::out_of_range(message) {}
};
