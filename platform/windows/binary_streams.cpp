// The C runtime's files and standard streams in binary mode, as every stream is on Linux:
// "\n" stays "\n", so the programs' listings, messages and files have the same bytes on
// both. Built into each Windows program itself (not the platform library, which would
// leave it out as nothing calls it), so that it runs before main().
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

struct BinaryStreams {
    BinaryStreams() {
        _fmode = _O_BINARY;
        for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
    }
};
const BinaryStreams Binary;

}  // namespace
