/*
 * Splits a text at each occurrence of a separator, returning views into the text with every empty
 * piece kept.
 */
#include "utils/split.h"

std::vector<std::string_view> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        // "a,,b," with "," gives "a", "", "b" and a final empty piece.
        start = end + separator.size();
    }
}
