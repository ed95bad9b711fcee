/*
 * Builds and reads length-counted text; additions go through AppendText, which drops whatever no
 * longer fits.
 */
#include "core/text.h"

#include <cstdio>

Text MakeText(std::string_view source) {
    Text result;
    AppendText(result, source);
    return result;
}

void AppendText(Text& target, std::string_view tail) {
    for (char c : tail) {
        if (target.length == TextCapacity) return;
        target.chars[target.length++] = c;
    }
}

void AppendNumber(Text& target, long number) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", number);
    AppendText(target, std::string_view(digits, static_cast<std::size_t>(n)));
}

void CopyToCString(std::string_view text, char (&out)[TextCapacity + 1]) {
    std::size_t length = text.size() < TextCapacity ? text.size() : TextCapacity;
    text.copy(out, length);
    // `out` is one longer than TextCapacity, so the 0 fits even after 255 characters.
    out[length] = '\0';
}

std::string_view TextView(const Text& text) {
    // The view points into `text` itself and must not outlive it.
    return std::string_view(text.chars, text.length);
}
