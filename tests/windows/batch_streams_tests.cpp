// What the batch run's streams tell the user on Windows: a failure in the system's own
// words, and the session's date with the offset of the zone it runs in.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/batch/streams.h"
#include "platform/windows/console.h"

namespace fs = std::filesystem;

namespace {

// A log another program holds without sharing cannot be opened; why is said in the
// system's words, without the full stop and line end Windows ends them with.
TEST(BatchStreams, AFailureIsSaidInTheSystemsWords) {
    fs::path log = fs::current_path() / "held-session.jsonl";
    HANDLE held = CreateFileW(log.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FileHandle handle = -1;
    int lastByte = 0;
    EXPECT_EQ(OpenForAppending(log.string().c_str(), &handle, &lastByte), 5);
    CloseHandle(held);
    fs::remove(log);

    std::string why = LastStreamError();
    ASSERT_FALSE(why.empty());
    EXPECT_NE(why.rfind("error ", 0), 0u) << why;
    EXPECT_EQ(std::string(".\r\n ").find(why.back()), std::string::npos) << why;
}

// The offset is the zone's standard one in a zone that never changes its clocks: ctest runs
// this in such zones (TZ) and says which offset they have (MI_ZONE_OFFSET).
TEST(BatchStreams, TheDateCarriesTheZonesOffset) {
    char text[32];
    LocalDateAndTime(text);
    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)"))) << text;
    const char* offset = std::getenv("MI_ZONE_OFFSET");
    if (offset == nullptr) GTEST_SKIP() << "no zone given: run by ctest with TZ and MI_ZONE_OFFSET";
    EXPECT_EQ(std::string(text).substr(19), offset) << text;
}

}  // namespace
