/*
 * Writes code points as UTF-8 and turns bytes back into code points, one byte at a time. The lead
 * byte sets how many bytes must follow and the smallest value they may spell; the last byte brings
 * the range checks. Whole-text decoding drives the same decoder, so both judge bytes alike.
 */
#include "tablefile/utf8.h"

void AppendUtf8(std::string& out, char32_t codePoint) {
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(EncodeUtf8(codePoint, bytes)));
}

namespace {

char32_t StartByte(Utf8Decoder& d, std::uint8_t byte) {
    if (byte < 0x80) return byte;
    // C0 and C1 pass here though they can only begin overlong forms; `lowest` catches them later:
    // C0 AF gives 0x2F, below 0x80.
    if (byte >= 0xC0 && byte <= 0xDF) {
        d.bytesLeft = 1;
        d.lowest = 0x80;
        d.codePoint = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        d.bytesLeft = 2;
        d.lowest = 0x800;
        d.codePoint = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF7) {
        d.bytesLeft = 3;
        d.lowest = 0x10000;
        d.codePoint = byte & 0x07;
    } else {
        return Utf8Invalid;  // a continuation byte with nothing before it, or F8..FF
    }
    return Utf8Pending;
}

}  // namespace

char32_t DecodeUtf8Byte(Utf8Decoder& d, std::uint8_t byte, bool* byteLeftOver) {
    *byteLeftOver = false;
    if (d.bytesLeft == 0) return StartByte(d, byte);
    if ((byte & 0xC0) != 0x80) {
        // Back to the start state, so the same byte, fed again, is read as a first byte.
        d.bytesLeft = 0;
        *byteLeftOver = true;
        return Utf8Invalid;
    }
    // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    d.codePoint = (d.codePoint << 6) | (byte & 0x3F);
    if (--d.bytesLeft > 0) return Utf8Pending;
    char32_t done = d.codePoint;
    // Taken whole and thrown away: an overlong form would let a byte such as '/' or a
    // control code in under another spelling.
    if (done < d.lowest || (done >= 0xD800 && done <= 0xDFFF) || done > 0x10FFFF) return Utf8Invalid;
    return done;
}

bool Utf8Waiting(const Utf8Decoder& d) { return d.bytesLeft > 0; }

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size();) {
        bool leftOver = false;
        char32_t c = DecodeUtf8Byte(decoder, static_cast<std::uint8_t>(text[i]), &leftOver);
        if (!leftOver) ++i;
        if (c == Utf8Invalid) {
            out += ReplacementCharacter;
        } else if (c != Utf8Pending) {
            out += c;
        }
    }
    if (Utf8Waiting(decoder)) out += ReplacementCharacter;
    return out;
}
