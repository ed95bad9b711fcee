// A procedure run in a forked child, for stops that need lowered limits, other
// privileges or a file system of their own, and for stops that end the process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What a child process left behind: its exit status (or 1000 + the signal that ended
// it), its screen, and the contents of one file it was asked to bring back.
struct ChildResult {
    int status;
    bool screenCame;
    std::vector<std::uint8_t> screen;
    std::string file;
};
// The statuses a child reports for outcomes that are no program exit.
constexpr int ChildReturned = 253;
constexpr int ChildKeysRanDry = 252;
constexpr int ChildCannotPrepare = 77;
// Runs `prepare` and then `procedure` in a forked child. A `prepare` that answers false
// ends the child with ChildCannotPrepare. After the procedure the child sends its screen
// and the contents of `fileToBringBack` (when not empty) to the parent.
ChildResult RunInChild(const std::function<bool()>& prepare,
                       const std::function<void()>& procedure,
                       const std::string& fileToBringBack = "");
// Puts a child's screen into the screen buffer, for the usual screen helpers.
void ShowChildScreen(const ChildResult& result);
