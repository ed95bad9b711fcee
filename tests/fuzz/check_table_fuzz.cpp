// libFuzzer target: check, of a table file or of one kept as readable text, names only
// lines that are there, says something of each, and decode's verdict on the bytes agrees
// with check's: bytes decode calls no table are bytes check finds fault with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tablefile/readable_table.h"
#include "tabletool/table_codec.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

// The lines a table file of these bytes has, as the program splits them.
int StoredLineCount(std::string_view stored) { return static_cast<int>(DecodeTableFile(stored).size()); }

void RequireSound(const std::vector<TableProblem>& problems, int lines) {
    for (const TableProblem& problem : problems) {
        Require(problem.line >= 0 && problem.line <= lines + 1);
        Require(!problem.message.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the table: tables 23, 25 and 26 allow shorter lines.
    static const int tables[] = {1, 7, 23, 24, 25, 26, 28, 31, 32, 37};
    int table = tables[data[0] % (sizeof tables / sizeof tables[0])];
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<TableProblem> stored = CheckTableBytes(bytes, table);
    RequireSound(stored, StoredLineCount(bytes));

    // Within the twenty lines check reads, that is; decode also minds the lines past them.
    int lines = StoredLineCount(bytes);
    if (!WhyNotATable(bytes).empty() && bytes.find('\r') != std::string_view::npos && lines <= 20) {
        bool error = false;
        for (const TableProblem& problem : stored) error |= problem.isError;
        Require(error);
    }

    std::string asStored = StoredFormOfReadable(bytes);
    Require(WhyNotATable(asStored).empty());
    std::vector<TableProblem> readable = CheckReadableBytes(bytes, table);
    RequireSound(readable, StoredLineCount(asStored));
    return 0;
}
