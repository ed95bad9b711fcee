#include "tablefile/shown_text.h"

#include <cstdint>
#include <cstdio>

#include "tablefile/utf8.h"

namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// Each code point of `text` with the bytes it came from, an invalid stretch as Utf8Invalid
// with its first byte alone, so that each byte not UTF-8 is seen by itself.
template <typename Visit>
void EachCharacter(std::string_view text, Visit visit) {
    Utf8Decoder decoder;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool leftOver = false;
        char32_t c = DecodeUtf8Byte(decoder, static_cast<std::uint8_t>(text[i]), &leftOver);
        if (!leftOver) ++i;
        if (c == Utf8Pending) continue;
        if (c == Utf8Invalid) {
            // The first byte of the failed stretch is shown; the decoding starts again
            // after it, so a good character behind a stray byte is kept.
            decoder = Utf8Decoder{};
            visit(Utf8Invalid, text.substr(start, 1));
            i = start + 1;
        } else {
            visit(c, text.substr(start, i - start));
        }
        start = i;
    }
    if (Utf8Waiting(decoder)) {
        for (std::size_t i = start; i < text.size(); ++i) visit(Utf8Invalid, text.substr(i, 1));
    }
}

}  // namespace

bool IsBidirectionalControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

std::string ShownText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&](char32_t c, std::string_view bytes) {
        char escaped[16];
        if (c == Utf8Invalid || (c < 0x80 && IsControl(c))) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(bytes[0])));
            out += escaped;
        } else if (IsControl(c)) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
            out += escaped;
        } else if (IsBidirectionalControl(c)) {
            std::snprintf(escaped, sizeof escaped, "<U+%04X>", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += bytes;
        }
    });
    return out;
}

std::string CleanUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EachCharacter(text, [&](char32_t c, std::string_view bytes) {
        if (c == Utf8Invalid || (IsControl(c) && c != '\t')) {
            AppendUtf8(out, ReplacementCharacter);
        } else {
            out += bytes;
        }
    });
    return out;
}

std::size_t FirstLineNotUtf8(std::string_view text) {
    std::size_t line = 1, found = 0;
    EachCharacter(text, [&](char32_t c, std::string_view) {
        if (found != 0) return;
        if (c == Utf8Invalid) found = line;
        if (c == '\n') ++line;
    });
    return found;
}

std::string FormulaGuarded(std::string_view cell) {
    std::string guarded;
    guarded.reserve(cell.size() + 1);
    if (!cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos) guarded += '\'';
    guarded.append(cell);
    return guarded;
}
