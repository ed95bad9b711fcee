// libFuzzer target: whatever text encode takes, as code page 437 or as UTF-8, decode must
// give back line for line; and whatever bytes decode is given, encoding its lines again
// must give the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tablefile/cp437.h"
#include "tablefile/table_scramble.h"
#include "tabletool/table_codec.h"

namespace {

// The lines encode reads: LF ends them, a CR before the LF belongs to the end.
std::vector<std::string> ReadableLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string stored;
    std::vector<TableProblem> problems;
    if (EncodeTableLines(input, stored, problems)) {
        Require(problems.empty());
        Require(DecodeTableFile(stored) == ReadableLines(input));
        // What encode stores, check finds no fault in but a count of lines.
        for (const TableProblem& problem : CheckTableBytes(stored, 7)) Require(!problem.isError || problem.line == 0);
    } else {
        Require(stored.empty() && !problems.empty());
    }

    problems.clear();
    if (EncodeUtf8TableLines(input, stored, problems)) {
        std::vector<std::string> back;
        for (const std::string& line : DecodeTableFile(stored)) {
            std::string utf8;
            AppendCp437AsUtf8(utf8, line);
            back.push_back(utf8);
        }
        Require(back == ReadableLines(input));
    } else {
        Require(stored.empty() && !problems.empty());
        for (const TableProblem& problem : problems) Require(problem.line >= 1 && problem.isError);
    }

    // Any bytes as a table file: when every character decode gives is one a line can
    // hold, encode must take the lines unless one is too long (or they begin as a byte
    // order mark does), and they must read the same stored again.
    std::vector<std::string> lines = DecodeTableFile(input);
    std::string joined;
    bool fits = true;
    for (const std::string& line : lines) {
        for (char c : line) {
            if (!StorableInTable(static_cast<std::uint8_t>(c))) return 0;
        }
        fits &= line.size() <= static_cast<std::size_t>(LongestStoredLine);
        joined += line + "\n";
    }
    fits &= joined.rfind("\xEF\xBB\xBF", 0) != 0;
    problems.clear();
    bool encoded = EncodeTableLines(joined, stored, problems);
    Require(encoded == fits);
    if (encoded) Require(DecodeTableFile(stored) == lines);
    return 0;
}
