// libFuzzer target: no byte stream may make the key decoder hand out something that is
// not a key, more keys than a byte can give, or stay stuck inside a sequence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/unix/key_decoder.h"

namespace {

bool IsKey(int key) {
    if (key == KeyBreak || key == KeySuspend) return true;
    if (key >= 1 && key <= 255) return true;
    if (key < KeyExtended) return false;
    switch (key - KeyExtended) {
        case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 66: case 67:
        case 68: case 71: case 72: case 73: case 75: case 77: case 79: case 80: case 81:
        case 82: case 83:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    int keys[MaxKeysPerByte + 1];
    for (std::size_t i = 0; i < size; ++i) {
        // A 0xFF byte stands for the silence that ends a lone Esc, so timeouts are
        // explored too; the decoder never sees it.
        int n = data[i] == 0xFF ? DecodeTimeout(decoder, keys) : DecodeByte(decoder, data[i], keys);
        if (n < 0 || n > MaxKeysPerByte) std::abort();
        for (int k = 0; k < n; ++k) {
            if (!IsKey(keys[k])) std::abort();
        }
    }
    DecodeTimeout(decoder, keys);
    if (DecoderWaiting(decoder)) std::abort();
    return 0;
}
