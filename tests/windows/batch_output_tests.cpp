// The batch run's standard output on Windows: to a pipe or a file it leaves in large
// pieces, whole lines only, as a filter's output does on Linux; what a reader of the pipe
// can take tells the sizes of the writes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/batch/streams.h"
#include "platform/windows/layer.h"

namespace {

// Bytes waiting in the pipe for its reader.
DWORD Waiting(HANDLE pipe) {
    DWORD available = 0;
    EXPECT_TRUE(PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr));
    return available;
}

std::string Take(HANDLE pipe, DWORD size) {
    // A read of nothing would wait for the next write.
    if (size == 0) return "";
    std::string bytes(size, '\0');
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(pipe, bytes.data(), size, &got, nullptr));
    bytes.resize(got);
    return bytes;
}

TEST(BatchOutput, ToAPipeLeavesInLargePiecesAndAllOfItAtTheEnd) {
    HANDLE reader = nullptr, writer = nullptr;
    // Room for everything written below, so that no write waits for the reader.
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 1 << 20));
    HANDLE before = GetStdHandle(STD_OUTPUT_HANDLE);
    ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, writer));
    ASSERT_EQ(_putenv_s("MAGICITEMS_PRINTER", "Z:\\nonexistent\\printer"), 0);
    StartBatchPlatform();

    const std::string line = "Potion of healing, one line of a thousand\n";
    std::string sent;
    // Lines until just before the first piece must go: none of them has left yet.
    while (sent.size() + line.size() < 64 * 1024) {
        ASSERT_EQ(WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(line.data()),
                                      static_cast<int>(line.size())), StreamWritten);
        sent += line;
    }
    EXPECT_EQ(Waiting(reader), 0u);
    // The line that fills the piece sends the piece, in one write.
    ASSERT_EQ(WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(line.data()),
                                  static_cast<int>(line.size())), StreamWritten);
    sent += line;
    EXPECT_EQ(Waiting(reader), sent.size());
    // A few lines more leave only when the run ends.
    for (int i = 0; i < 3; ++i) {
        WriteStandardOutput(reinterpret_cast<const std::uint8_t*>(line.data()), static_cast<int>(line.size()));
        sent += line;
    }
    std::string got = Take(reader, Waiting(reader));
    EXPECT_EQ(Waiting(reader), 0u);
    EXPECT_EQ(FlushStandardOutput(), StreamWritten);
    got += Take(reader, Waiting(reader));
    EXPECT_TRUE(got == sent) << got.size() << " bytes against " << sent.size();

    SetStdHandle(STD_OUTPUT_HANDLE, before);
    CloseHandle(writer);
    CloseHandle(reader);
}

}  // namespace
