#pragma once

#include <string_view>
#include <vector>

/// Every piece between occurrences of a non-empty separator; a text without it is one piece, and an empty
/// text is one empty piece. The pieces view into `text`.
std::vector<std::string_view> splitText(std::string_view text, std::string_view separator);
