#pragma once

#include "parser/stream_field.h"

#include <optional>
#include <string>

/// Common base of the share-link records. Records are plain copyable values; the outbound built from a
/// link keeps its record.
class Parser {
public:
    Parser() = default;
    Parser(const Parser&) = default;
    Parser(Parser&&) = default;
    Parser& operator=(const Parser&) = default;
    Parser& operator=(Parser&&) = default;
    virtual ~Parser() = default;

    bool operator==(const Parser&) const = default;

    /// Diagnostic text form: the class name, then one tab-indented "label: value" line per field.
    virtual std::string toString() const;

    std::optional<StreamField> stream;
};
