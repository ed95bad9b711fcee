/*
 * Sets up and inspects generation runs through process-wide state: the fake platform, the screen
 * buffer, the random seed and the current directory. StartGenerationTest must come first, since
 * the table writers, the item replay and the file helpers all use relative names in the scratch
 * directory it enters, and EndGenerationTest undoes it. Expected results come from rolling the
 * same seed ahead of the run and then restoring it. Runs that would alter the test process itself
 * go through RunInChild, which sends the child's screen and one file back over a pipe.
 */
#include "tests/generation/table_fixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>

#include "flow/program_state.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/item_roll.h"
#include "items/table_scramble.h"
#include "screen/random_source.h"
#include "screen/screen.h"
#include "tests/support/fake_platform.h"

namespace fs = std::filesystem;

namespace {

// Empty means no scratch directory is active; LeaveScratchDirectory relies on this to do nothing.
std::string ScratchPath;
std::string PathBefore;
int (*FakeNextKey)() = nullptr;

int RecordingNextKey() {
    // The state is copied before the key is fetched, so a record shows what stood on the screen
    // while the program waited. If FakeNextKey does not return normally, no record is added.
    KeyRead read;
    read.itemNumber = ItemNumber;
    read.lastKey = LastKey;
    read.pausesBefore = Fake.pauses.size();
    read.shape = CurrentCursorShape;
    read.cursorColumn = CursorColumn;
    read.cursorRow = CursorRow;
    read.screen.assign(ScreenBuffer, ScreenBuffer + ScreenBytes);
    read.key = FakeNextKey();
    KeyReads.push_back(read);
    return read.key;
}

// Columns and rows count from 1, and a cell is two bytes, the character and then its attribute,
// 160 bytes to a row. Column 3 of row 2 lies at 160 + 4 = 164.
int CellOffset(int column, int row) { return (row - 1) * 160 + (column - 1) * 2; }

// A pipe may take fewer bytes than offered, so the rest is offered again. An error ends the
// sending silently, and the receiver just gets less.
void WriteAllTo(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n <= 0) return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

std::vector<KeyRead> KeyReads;

ScriptPart::ScriptPart(const char* plain) {
    // The cast keeps bytes above 127 positive where char is signed: byte 0x84 becomes key 132, not
    // -124.
    for (const char* c = plain; *c != '\0'; ++c) keys.push_back(static_cast<unsigned char>(*c));
}

std::vector<int> Script(std::initializer_list<ScriptPart> parts) {
    std::vector<int> keys;
    for (const ScriptPart& part : parts) keys.insert(keys.end(), part.keys.begin(), part.keys.end());
    return keys;
}

void PressKeys(const std::vector<int>& keys) {
    for (int key : keys) Fake.keys.push_back(key);
}

std::string EnterScratchDirectory() {
    PathBefore = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "mi-generation-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    ScratchPath = pattern;
    fs::current_path(ScratchPath);
    return ScratchPath;
}

void LeaveScratchDirectory() {
    if (ScratchPath.empty()) return;
    // The process steps out before its current directory is deleted.
    fs::current_path(PathBefore);
    std::error_code ignored;
    fs::remove_all(ScratchPath, ignored);
    ScratchPath.clear();
}

void StartGenerationTest(std::uint32_t seed) {
    InstallFakePlatform();
    EnterScratchDirectory();
    WriteFixtureTables();
    OutputChoice = OutputToScreen;
    RestoreScreen(4000);
    DrawFooter();
    RandomSeed = seed;
}

void EndGenerationTest() {
    // A stopped run can leave these globals set, and the next test in the same process would
    // inherit them.
    if (OutputInUse == OutputToFile) Platform.CloseFile(OutputFile);
    OutputInUse = OutputNone;
    LeaveScratchDirectory();
}

void WriteTableFile(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        for (char c : line) bytes += static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(c)));
        // The line end itself stays unscrambled.
        bytes += "\r\n";
    }
    WriteFileContents(name, bytes);
}

std::vector<std::string> FixtureTableNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 26; ++n) names.push_back("table" + std::to_string(n) + ".dat");
    for (int n = 28; n <= 31; ++n) names.push_back("Table" + std::to_string(n) + ".dat");
    return names;
}

void WriteFixtureTables(const std::string& directory, int lineLength) {
    for (const std::string& name : FixtureTableNames()) {
        // Drops the five letters in front and ".dat" behind: "table7.dat" has 10 characters,
        // leaving 1, "7".
        std::string number = name.substr(5, name.size() - 9);
        std::vector<std::string> lines;
        for (int k = 1; k <= 20; ++k) {
            std::string line = "T" + number + " line " + std::to_string(k);
            if (static_cast<int>(line.size()) < lineLength) line.resize(static_cast<std::size_t>(lineLength), '.');
            lines.push_back(line);
        }
        WriteTableFile(directory + "/" + name, lines);
    }
}

std::string FileContents(const std::string& name) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileContents(const std::string& name, const std::string& contents) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::vector<std::string> NonTableFiles() {
    std::vector<std::string> tables = FixtureTableNames();
    std::vector<std::string> others;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
        std::string name = entry.path().filename().string();
        if (std::find(tables.begin(), tables.end(), name) == tables.end()) others.push_back(name);
    }
    std::sort(others.begin(), others.end());
    return others;
}

std::vector<ReplayedItem> ItemsFromSeed(std::uint32_t seed, int count) {
    RandomSeed = seed;
    std::vector<ReplayedItem> items;
    for (int i = 0; i < count; ++i) {
        RollItem();
        items.push_back({std::string(TextView(ItemText)), std::string(TextView(TableFileName))});
    }
    // Put back so that the run under test rolls these same items.
    RandomSeed = seed;
    return items;
}

std::uint32_t SeedAfterItems(std::uint32_t seed, int count) {
    RandomSeed = seed;
    for (int i = 0; i < count; ++i) RollItem();
    std::uint32_t after = RandomSeed;
    RandomSeed = seed;
    return after;
}

// The count may be smaller than the list, which gives the file of a run stopped early, but must
// not exceed it; 0 gives an empty string.
std::string ItemListFor(const std::vector<ReplayedItem>& items, int count) {
    std::string list;
    for (int i = 0; i < count; ++i) list += items[static_cast<std::size_t>(i)].text + "\r\n";
    return list;
}

std::string ScreenAsText() {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += RowText(row);
    return text;
}

bool ShowsRunError(int errorNumber, int module) {
    char head[40];
    std::snprintf(head, sizeof head, "Runtime error %03d at %04X:", errorNumber, module);
    std::string screen = ScreenAsText();
    std::size_t at = screen.find(head);
    // The head is 26 characters long, so the four location digits stand at offsets 26 to 29 and
    // the full stop at 30. Only upper-case hexadecimal digits count.
    if (at == std::string::npos || at + 31 > screen.size()) return false;
    for (std::size_t i = at + 26; i < at + 30; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(screen[i])) ||
            std::islower(static_cast<unsigned char>(screen[i]))) {
            return false;
        }
    }
    return screen[at + 30] == '.';
}

void RecordKeyReads() {
    KeyReads.clear();
    // Call this once while the fake's own NextKey is installed. A second call would save
    // RecordingNextKey here, and it would then call itself without end.
    FakeNextKey = Platform.NextKey;
    Platform.NextKey = RecordingNextKey;
}

char CharIn(const KeyRead& read, int column, int row) {
    return static_cast<char>(read.screen[static_cast<std::size_t>(CellOffset(column, row))]);
}

int AttributeIn(const KeyRead& read, int column, int row) {
    return read.screen[static_cast<std::size_t>(CellOffset(column, row) + 1)];
}

std::string TextIn(const KeyRead& read, int column, int row, int length) {
    std::string text;
    // Stops at the right edge: column 78 with length 10 gives three characters.
    for (int c = column; c < column + length && c <= 80; ++c) text += CharIn(read, c, row);
    return text;
}

ChildResult RunInChild(const std::function<bool()>& prepare,
                       const std::function<void()>& procedure,
                       const std::string& fileToBringBack) {
    int channel[2];
    if (pipe(channel) != 0) std::abort();
    // Flushed so that the child does not inherit buffered text it could print again.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        close(channel[0]);
        if (!prepare()) _exit(ChildCannotPrepare);
        int status = StatusOf(procedure);
        // An exit status keeps only eight bits, so -1 would arrive as 255, the status of a
        // Ctrl-Break stop.
        if (status == -1) status = ChildReturned;
        if (status == -100) status = ChildKeysRanDry;
        // A lowered handle limit would keep the file below from being opened.
        rlimit handles;
        if (getrlimit(RLIMIT_NOFILE, &handles) == 0) {
            handles.rlim_cur = handles.rlim_max;
            setrlimit(RLIMIT_NOFILE, &handles);
        }
        // The screen goes first because its size is fixed; whatever follows it is the file.
        WriteAllTo(channel[1], ScreenBuffer, ScreenBytes);
        if (!fileToBringBack.empty()) {
            std::string contents = FileContents(fileToBringBack);
            WriteAllTo(channel[1], contents.data(), contents.size());
        }
        close(channel[1]);
        _exit(status);
    }
    // While the parent held this end open, its read loop would never see the end of the data.
    close(channel[1]);
    std::string received;
    char chunk[4096];
    // Reading comes before waitpid, since a child with more data than the pipe holds blocks until
    // someone reads.
    for (;;) {
        ssize_t n = read(channel[0], chunk, sizeof chunk);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
    }
    close(channel[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);

    ChildResult result;
    // Adding 1000 keeps signals clear of exit statuses, which end at 255: signal 9 gives 1009.
    result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1000 + WTERMSIG(waitStatus);
    result.screenCame = received.size() >= static_cast<std::size_t>(ScreenBytes);
    if (result.screenCame) {
        result.screen.assign(received.begin(), received.begin() + ScreenBytes);
        result.file = received.substr(ScreenBytes);
    }
    return result;
}

void ShowChildScreen(const ChildResult& result) {
    if (!result.screenCame) return;
    std::copy(result.screen.begin(), result.screen.end(), ScreenBuffer);
}
