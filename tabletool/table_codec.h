// Item table files as the game master edits them: readable lines turned into the scrambled
// form the program reads, back again, and a look over a folder of tables for anything the
// program would read differently from what its author meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "items/table_numbers.h"
#include "tabletool/table_files.h"

// The program keeps this much of a line and skips the rest.
constexpr int LongestStoredLine = 255;
// The room an item has on the screen: it is typed from column 29 to the right edge.
constexpr int LongestShownLine = 52;
// Tables whose items get " +2" and the like added.
constexpr int BonusSuffixLength = 3;
// A roll reaches lines 1 to 20 and no other.
constexpr int LinesRolled = 20;

struct TableProblem {
    int line = 0;  // counted from 1; 0 for the file as a whole
    bool isError = true;
    std::string message;
};

struct FolderProblem {
    std::string file;  // as it stands in the folder, or as the program asks for it
    TableProblem problem;
};

// The readable lines (LF or CR LF ended) as a table file: each line scrambled and ended by
// CR LF. Returns false, with `stored` empty, when any line cannot be stored faithfully;
// `problems` then names every such line.
bool EncodeTableLines(std::string_view readable, std::string& stored,
                      std::vector<TableProblem>& problems);

// The same from UTF-8 text, each character turned into code page 437; a character with no
// code page 437 form, or bytes that are not UTF-8, are refused with line and column.
bool EncodeUtf8TableLines(std::string_view readable, std::string& stored,
                          std::vector<TableProblem>& problems);

// The lines of a table file as the program sees them, unscrambled and not cut at 255.
std::vector<std::string> DecodeTableFile(std::string_view stored);

// Everything wrong with the contents of one table file; `tableNumber` decides how long a
// line may be before it runs off the screen.
std::vector<TableProblem> CheckTableBytes(std::string_view stored, int tableNumber);

// The same for a table kept as readable text, and besides every character the program
// will read as '?': no code page 437 form, not UTF-8, or one a table line cannot hold.
std::vector<TableProblem> CheckReadableBytes(std::string_view readable, int tableNumber);

// Why bytes given to decode are no table file, or "" when they could be one: no line ends
// where a table has them, or bytes no table holds.
std::string WhyNotATable(std::string_view stored);

// What check says of a folder that holds a table in both forms.
std::string StoredBesideReadable(const std::string& storedName, const std::string& readableName);

// The name the program opens for a table: table1.dat to table26.dat, Table28.dat on.
std::string StoredTableName(int tableNumber);

// Every table of the folder, looked up without regard to case as the program does. False
// when the folder itself cannot be read.
bool CheckTableFolder(const std::string& folder, std::vector<FolderProblem>& problems);

// One table file at `path`, in either form, its problems named after `shownAs`; not a
// plain file, or larger than any table the program can use, is an error.
void CheckTableFile(const std::string& path, const std::string& shownAs, int tableNumber,
                    std::vector<FolderProblem>& problems);


// "table7.dat:12: warning: line is 61 characters; ..." (no line number for a whole file).
std::string FormatProblem(const std::string& file, const TableProblem& problem);
