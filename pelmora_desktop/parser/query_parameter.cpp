/*
 * Looks up one decoded query parameter and returns none for a missing key instead of inserting it.
 */
#include "parser/query_parameter.h"

std::optional<std::string> queryParameter(const std::map<std::string, std::string>& parameters,
                                          const std::string& name) {
    const auto found = parameters.find(name);
    if (found == parameters.end())
        return std::nullopt;
    return found->second;
}
