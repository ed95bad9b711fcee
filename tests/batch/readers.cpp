/*
 * Parses CSV text through libcsv's callbacks, which gather fields into a row and rows into a
 * table, and searches the PATH for a program. Both report a failure to the running test and return
 * an empty value, so the caller goes on.
 */
#include "tests/batch/readers.h"

#include <unistd.h>

#include <cstdlib>

#include <csv.h>
#include <gtest/gtest.h>

namespace {

struct Reading {
    CsvRows rows;
    std::vector<std::string> row;
};

void EndField(void* field, std::size_t size, void* reading) {
    static_cast<Reading*>(reading)->row.emplace_back(static_cast<const char*>(field), size);
}

// The finished row is moved out, then cleared so that the next EndField starts from an empty one.
void EndRow(int, void* reading) {
    auto* state = static_cast<Reading*>(reading);
    state->rows.push_back(std::move(state->row));
    state->row.clear();
}

}  // namespace

CsvRows ReadCsv(const std::string& text) {
    csv_parser parser;
    // Strict: a stray quotation mark is an error rather than a guess.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        ADD_FAILURE() << "libcsv cannot start";
        return {};
    }
    // Spaces are part of a field, as RFC 4180 has it; libcsv would trim them.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    Reading reading;
    std::size_t taken = csv_parse(&parser, text.data(), text.size(), EndField, EndRow, &reading);
    // csv_fini delivers a last row that has no line end, and fails on a quoted field left open.
    bool whole = taken == text.size() && csv_fini(&parser, EndField, EndRow, &reading) == 0;
    if (!whole) ADD_FAILURE() << "libcsv: " << csv_strerror(csv_error(&parser));
    csv_free(&parser);
    return whole ? reading.rows : CsvRows{};
}

std::string ProgramOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        // An empty PATH entry, as between the colons of "/a::/b", is skipped rather than tried as
        // "/name".
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    ADD_FAILURE() << name << " is not installed; tools/install-test-deps.sh installs it";
    return "";
}
