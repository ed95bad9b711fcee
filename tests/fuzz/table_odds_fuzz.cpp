// libFuzzer target: whatever the item tables hold, every item's chance is a part of the
// one denominator, no chance is nothing, and they add up to the whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tabletool/table_codec.h"
#include "tabletool/table_odds.h"

namespace {

void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input is the table files one after another, each ended by a 0xFF byte; those
    // it does not reach are twenty plain lines.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string plain;
    std::vector<TableProblem> ignored;
    EncodeTableLines("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt\n", plain, ignored);
    TableLines lines;
    for (int table : ItemTableNumbers()) {
        std::string_view file = plain;
        if (!input.empty()) {
            std::size_t end = input.find('\xFF');
            file = input.substr(0, end);
            input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        }
        std::vector<std::string> tableLines = DecodeTableFile(file);
        for (std::string& line : tableLines) {
            if (line.size() > static_cast<std::size_t>(LongestStoredLine)) line.resize(LongestStoredLine);
        }
        lines[table] = tableLines;
    }

    std::uint64_t total = 0;
    for (const TableOdds& group : ComputeOdds(lines)) {
        std::uint64_t sum = 0;
        for (const ItemOdds& item : group.items) {
            Require(item.chance > 0 && item.chance <= OddsDenominator);
            sum += item.chance;
        }
        Require(sum == group.chance);
        total += group.chance;
    }
    Require(total == OddsDenominator);
    return 0;
}
