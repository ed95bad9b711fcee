// Writes the golden corpus from the programs as they are built now:
//
//   record_golden FOLDER        (the build's target record-golden writes tests/golden/corpus)
//
// Run it only where a change is meant to alter an output, and commit what moved with it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/golden/golden_corpus.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_golden FOLDER\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    int written = 0;
    for (const std::string& group : GoldenGroups()) {
        std::string why;
        std::vector<MadeFile> made = MakeGoldenGroup(group, &why);
        if (made.empty()) {
            std::fprintf(stderr, "record_golden: %s: %s\n", group.c_str(), why.c_str());
            return 1;
        }
        for (const MadeFile& file : made) {
            std::filesystem::path path = folder / file.name;
            std::filesystem::create_directories(path.parent_path());
            WriteFile(path, file.bytes);
            ++written;
        }
    }
    std::printf("record_golden: %d files in %s\n", written, folder.c_str());
    return 0;
}
