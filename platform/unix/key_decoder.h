// Turns the bytes a terminal sends into the keys a PC keyboard gives: a plain character
// or an extended key with its scan code. Pure: no I/O, so any byte stream can be tested.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "tablefile/utf8.h"

// Besides the keys of platform.h, the decoder reports the terminal's suspend key.
constexpr int KeySuspend = -3;

struct KeyDecoder {
    // Swallow: the rest of a modified SS3 key. TerminalString: the payload of an OSC, DCS,
    // APC, PM or SOS string the terminal sends; StringEscape: an Esc inside one, which may
    // begin its terminator. MouseReport: the three bytes after ESC [ M.
    enum Mode : std::uint8_t {
        Ground, Escape, Csi, Ss3, Utf8, Swallow, TerminalString, StringEscape, MouseReport
    };
    Mode mode = Ground;
    char parameters[16] = {};  // parameter and intermediate bytes of a CSI sequence
    int parameterCount = 0;
    bool overlong = false;     // more parameter bytes than kept: not a key of ours
    Utf8Decoder utf8;          // a UTF-8 character being put together
    int mouseBytesLeft = 0;
};

// Room for what one byte can give: a byte that breaks off a sequence gives the sequence's
// key (at most one) and its own.
constexpr int MaxKeysPerByte = 2;

// Feeds one byte; writes the keys it completes to `keys` and returns how many.
int DecodeByte(KeyDecoder& decoder, std::uint8_t byte, int* keys);
// True while a sequence has begun but not ended: the caller waits at most
// LoneEscapeMilliseconds for more before calling DecodeTimeout.
bool DecoderWaiting(const KeyDecoder& decoder);
constexpr int LoneEscapeMilliseconds = 25;
// No more bytes came in time: a lone Esc is the Esc key; a broken-off sequence is dropped.
int DecodeTimeout(KeyDecoder& decoder, int* keys);
