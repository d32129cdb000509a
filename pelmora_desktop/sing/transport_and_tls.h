#pragma once

#include "parser/stream_field.h"
#include "utils/uri.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The "transport" and "tls" objects of an outbound in the sing-box schema, built from a link's stream
// settings. None of these functions throws.

/// {"enabled": false} unless the security layer is "tls" or "reality".
nlohmann::ordered_json prepareTls(const StreamField& stream);

/// The HTTP ("tcp" or "http"), WebSocket ("ws") or gRPC ("grpc") transport; {} for any other network.
nlohmann::ordered_json prepareTransport(const StreamField& stream);

/// Sets "path" from the path component and, when the query carries "ed" > 0, "max_early_data" and
/// "early_data_header_name". Leaves the transport unchanged when the path is no URI.
void setPathForSingBoxTransport(const std::string& path, nlohmann::ordered_json& transport);

/// The path read as a URI (an absolute path gets a placeholder scheme and host in front); none when it
/// cannot be read.
std::optional<ParsedUri> parseSingBoxPathToURL(const std::string& path);
