// The service's log (--log FILE): one JSON Lines record per request answered, appended
// by the session log's rules: never cut short, a cut-off last line ended first, whole
// lines only, and "-" is no file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens the log; false, after a message on standard error, when it cannot be.
bool StartRequestLog(const std::string& fileName, void (*writeError)(std::string_view));
// {"time":"2026-12-25T11:00:00+00:00","path":"/v1/items","status":200,"duration_us":812,"seed":7}
// False when the line could not be written.
bool LogRequest(std::string_view path, int status, std::uint64_t microseconds, bool seedUsed, std::uint32_t seed);
