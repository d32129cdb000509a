#pragma once

#include "utils/uri.h"

#include <string>

/// Reads a link as a URI; throws V2rayParserError (parseURI) when it is none.
ParsedUri readLinkUri(const std::string& link);
