#pragma once

#include <map>
#include <optional>
#include <string>

/// The value of a query parameter, none when the link does not carry it.
std::optional<std::string> queryParameter(const std::map<std::string, std::string>& parameters,
                                          const std::string& name);
