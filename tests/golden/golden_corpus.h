// What the program gives today for a fixed set of seeds, commands and key scripts: the
// batch output as text, with its trace and as JSON Lines, the odds, an item list file, the
// printer's bytes and the bytes sent to a terminal over a full-screen session. Kept under
// tests/golden/corpus, so that a change meant to move nothing can be shown to move nothing.
#pragma once

#include <string>
#include <vector>

enum GoldenCompare {
    CompareBytes,      // every byte the same
    CompareJsonFields  // each line's JSON values the same; fields may be added
};

struct GoldenFile {
    std::string name;  // its path under the corpus folder
    GoldenCompare compare;
};

// Every file of the corpus, in the order they are made.
std::vector<GoldenFile> GoldenFiles();

// The groups the corpus is made in, each group by one call, so that a test can run them
// in parallel: one per seed for the batch commands, then the odds, then the full screen.
std::vector<std::string> GoldenGroups();
// The files of one group, made now by the programs as they are built; name -> bytes.
// An empty result with `why` set when a program could not be run as expected.
struct MadeFile {
    std::string name;
    std::string bytes;
};
std::vector<MadeFile> MakeGoldenGroup(const std::string& group, std::string* why);

// How a file made now differs from its recorded bytes, or "" when it does not.
std::string GoldenDifference(const GoldenFile& file, const std::string& recorded, const std::string& now);
