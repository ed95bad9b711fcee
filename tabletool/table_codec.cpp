#include "tabletool/table_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "items/table_names.h"
#include "tablefile/cp437.h"
#include "tablefile/readable_table.h"
#include "tablefile/table_scramble.h"
#include "tablefile/shown_text.h"
#include "tablefile/utf8.h"

namespace {

// The splitter looks for these three values in the stored bytes as they are, before any
// unscrambling.
constexpr unsigned char CarriageReturn = 13;
constexpr unsigned char LineFeed = 10;
constexpr unsigned char EndOfFileMark = 26;

// A line of a table file as the program splits it: lines end at CR, an LF right behind a
// CR belongs to the line end, Ctrl-Z or the physical end ends the file.
struct StoredLine {
    // Still scrambled, and without the CR and LF that ended the line.
    std::string bytes;
};

// The decoder needs only the lines; the checks also use the other two fields to tell where a
// Ctrl-Z stands. For an empty file there are no lines and lastLineEnded stays false.
struct StoredLayout {
    std::vector<StoredLine> lines;
    std::size_t readableEnd = 0;  // where reading stops: a Ctrl-Z or the physical end
    bool lastLineEnded = false;   // the last line has its CR
};

StoredLayout SplitStoredLines(std::string_view stored) {
    StoredLayout layout;
    // The first Ctrl-Z counts wherever it stands, even in the middle of a line, and the text
    // before it still makes a line.
    std::size_t mark = stored.find(static_cast<char>(EndOfFileMark));
    layout.readableEnd = mark == std::string_view::npos ? stored.size() : mark;
    std::string_view content = stored.substr(0, layout.readableEnd);
    std::size_t place = 0;
    // A CR at the very end leaves nothing to read, so it adds no empty last line: "A", CR, LF,
    // "B", CR gives the two lines A and B. Two CRs in a row do give an empty line between them.
    while (place < content.size()) {
        std::size_t end = content.find(static_cast<char>(CarriageReturn), place);
        // Text without a CR behind it is still a line, but it is marked as not ended.
        if (end == std::string_view::npos) {
            layout.lines.push_back({std::string(content.substr(place))});
            layout.lastLineEnded = false;
            break;
        }
        layout.lines.push_back({std::string(content.substr(place, end - place))});
        layout.lastLineEnded = true;
        place = end + 1;
        // Skips one LF at most. A further LF, or one with no CR before it, stays among the bytes
        // of the line, where CheckStoredLine reports it.
        if (place < content.size() && static_cast<unsigned char>(content[place]) == LineFeed) {
            ++place;
        }
    }
    return layout;
}

// Takes the character as shown, not the stored byte; callers that hold stored bytes unscramble
// them first.
bool StorableCharacter(unsigned char shown) { return StorableInTable(shown); }

std::string Hex(unsigned char byte) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "0x%02X", byte);
    return digits;
}

// Meant for a character that StorableCharacter has refused. The cases are told apart in turn,
// first by the character itself and then by what scrambling makes of it, and the last message is
// for what is left.
std::string WhyNotStorable(unsigned char shown, std::size_t column) {
    std::string where = " at column " + std::to_string(column);
    // A printable character may be refused too: what counts is whether its scrambled byte would be
    // one of the marks that end a line or the file.
    unsigned char stored = ScrambleByte(shown);
    if (shown == CarriageReturn) return "carriage return" + where + " inside the line";
    if (shown < 32 || shown == 127) {
        return "control character " + Hex(shown) + where +
               "; a table line holds printable characters only";
    }
    if (stored == CarriageReturn) {
        return "character " + Hex(shown) + where +
               " would be stored as a carriage return and end the line there";
    }
    if (stored == EndOfFileMark) {
        return "character " + Hex(shown) + where +
               " would be stored as Ctrl-Z and end the file there";
    }
    return "character " + Hex(shown) + where +
           " would be stored as a line feed, which looks like a broken line end";
}

std::string CodePointName(char32_t codePoint) {
    char name[16];
    // At least four hexadecimal digits, and more where needed: U+00E9, but U+1F600.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
    return name;
}

// A character for a message: as itself and by its code point, "é" (U+00E9); a mark that
// turns the line around by its code point alone, for written it would turn the message
// around too.
std::string NamedCharacter(char32_t codePoint) {
    if (IsBidirectionalControl(codePoint)) return "the direction mark " + CodePointName(codePoint);
    std::string glyph;
    AppendUtf8(glyph, codePoint);
    return "\"" + ShownText(glyph) + "\" (" + CodePointName(codePoint) + ")";
}

// Gives 0 for ASCII, for continuation bytes and for the bytes that can start no valid sequence
// (0xC0, 0xC1 and 0xF5 up), so a caller can take 0 as nothing to look at here.
std::size_t Utf8SequenceLength(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The column (from 1) of the first run of bytes that is a whole UTF-8 character of more
// than one byte, or 0: what the old encode made of an accented letter, "├⌐" for "é".
std::size_t Utf8LookingColumn(std::string_view shown) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::size_t length = Utf8SequenceLength(static_cast<std::uint8_t>(shown[i]));
        // Also passes over a sequence that the end of the line cuts short, so that substr below
        // takes the full length.
        if (length == 0 || i + length > shown.size()) continue;
        std::u32string decoded = DecodeUtf8(shown.substr(i, length));
        // A lead byte followed by the wrong bytes must not count, so exactly one real character is
        // asked for. The bytes C3 A9 decode to U+00E9 and are reported; C3 followed by a letter is
        // not.
        if (decoded.size() == 1 && decoded[0] != ReplacementCharacter && decoded[0] >= 0x80) {
            return i + 1;
        }
    }
    return 0;
}

// `count` includes the one the message names, so 3 gives " (2 more in this line)" and 1 gives
// nothing.
std::string MoreInLine(int count) {
    if (count <= 1) return "";
    return " (" + std::to_string(count - 1) + " more in this line)";
}

bool ShowsBonusSuffix(int tableNumber) { return SendsOnWithBonus(tableNumber); }

// Changes only A to Z and does not depend on the locale, so bytes of other letters have to match
// exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, for std::equal reads as many characters of `b` as `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Appends at most one problem of each sort for the line. `bytes` are the stored ones, and
// `lineNumber` counts from 1 because it is compared with the last line rolled.
void CheckStoredLine(const std::string& bytes, int lineNumber, int tableNumber,
                     std::vector<TableProblem>& problems) {
    int length = static_cast<int>(bytes.size());
    // Line 20 of the armour and weapon tables sends the roll on to another table, so it
    // is never shown and its length and emptiness do not matter.
    bool shown = !(ShowsBonusSuffix(tableNumber) && lineNumber == LinesRolled);
    // The bonus is shown behind the item and takes its room: by the help text 52 characters fit,
    // and 49 with a bonus such as " +2".
    int room = LongestShownLine - (ShowsBonusSuffix(tableNumber) ? BonusSuffixLength : 0);
    if (length > LongestStoredLine) {
        problems.push_back({lineNumber, true,
                            "line is " + std::to_string(length) +
                                " characters; the program reads only the first " +
                                std::to_string(LongestStoredLine)});
    } else if (shown && length > room) {
        std::string why = ShowsBonusSuffix(tableNumber)
                              ? "; with its bonus suffix it will not fit on the screen ("
                              : "; it will not fit on the screen (";
        problems.push_back({lineNumber, false,
                            "line is " + std::to_string(length) + " characters" + why +
                                std::to_string(room) + " at most)"});
    }
    if (shown && length == 0) {
        problems.push_back(
            {lineNumber, false,
             "line is empty; a roll of " + std::to_string(lineNumber) + " gives an empty item"});
    }

    // Counts and first places are kept, so that a line full of bad bytes gives one message for
    // each sort and not one for each byte.
    int lineFeeds = 0, firstLineFeed = 0, controls = 0, firstControl = 0;
    unsigned char firstControlCode = 0;
    for (int i = 0; i < length; ++i) {
        unsigned char stored = static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        if (StorableCharacter(UnscrambleByte(stored))) continue;
        // A bare LF is held apart from other bad bytes, because it points to line ends gone wrong,
        // while the others point to wrong scrambling.
        if (stored == LineFeed) {
            // The test sees the count before it is raised, so only the first LF sets the column.
            if (lineFeeds++ == 0) firstLineFeed = i + 1;
        } else if (controls++ == 0) {
            firstControl = i + 1;
            firstControlCode = UnscrambleByte(stored);
        }
    }
    if (lineFeeds > 0) {
        problems.push_back({lineNumber, true,
                            "line feed without a carriage return at column " +
                                std::to_string(firstLineFeed) + MoreInLine(lineFeeds) +
                                "; the program takes it for a character, not a line end"});
    }
    // The message shows the unscrambled code, which is what the program would make of the byte.
    if (controls > 0) {
        problems.push_back({lineNumber, true,
                            "stored byte at column " + std::to_string(firstControl) +
                                " reads as control character " + Hex(firstControlCode) +
                                MoreInLine(controls) +
                                "; is the file scrambled, and with this program's offset?"});
    }
    // Unscrambled as a whole, since a UTF-8 sequence can only be recognised in the characters as
    // shown.
    std::string shownLine;
    for (char c : bytes) shownLine += static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(c)));
    // Column 0 means that nothing was found and skips the block. Only the first such place in a
    // line is reported, as a warning, because the characters may be meant.
    if (std::size_t column = Utf8LookingColumn(shownLine)) {
        std::string asStored, asMeant;
        std::size_t length = Utf8SequenceLength(static_cast<std::uint8_t>(shownLine[column - 1]));
        // The same bytes are rendered in two ways: C3 A9 read as code page 437 gives "├⌐", and
        // copied as UTF-8 it gives "é". Subtracting 1 turns the column into an index.
        AppendCp437AsUtf8(asStored, std::string_view(shownLine).substr(column - 1, length));
        asMeant = shownLine.substr(column - 1, length);
        problems.push_back({lineNumber, false,
                            "at column " + std::to_string(column) +
                                " the line looks like UTF-8 stored as code page 437 (\"" +
                                asStored + "\" for \"" + asMeant +
                                "\"); decode it with --cp437 and encode it again"});
    }
}

// Columns and characters in a readable line where the program will not read what is
// written: no code page 437 form, no UTF-8, or a character no table line can hold.
void CheckReadableLines(std::string_view readable, std::vector<TableProblem>& problems) {
    std::size_t bom = readable.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::vector<MissingCharacter> missing;
    // Code page 437 has one byte for a character, so positions in `shown` count characters of the
    // text, not its UTF-8 bytes.
    std::string shown = Cp437FromUtf8(readable.substr(bom), &missing);
    // Characters code page 437 has but a stored line cannot hold are read as '?' too.
    int line = 1, column = 0;
    std::vector<MissingCharacter> unheld;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto c = static_cast<std::uint8_t>(shown[i]);
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        ++column;
        // '?' stands for each missing character, and is a character a line can hold.
        bool endsLine = c == '\r' && (i + 1 == shown.size() || shown[i + 1] == '\n');
        // Here the code is the code page 437 byte and not a Unicode code point, which is why
        // `report` has to be told which of the two lists it is given.
        if (!endsLine && !StorableInTable(c)) unheld.push_back({line, column, c, false});
    }
    auto report = [&](const std::vector<MissingCharacter>& found, bool cp437Has) {
        for (std::size_t i = 0; i < found.size();) {
            std::size_t j = i;
            while (j < found.size() && found[j].line == found[i].line) ++j;
            const MissingCharacter& first = found[i];
            std::string what;
            if (first.notUtf8) {
                what = "bytes that are not UTF-8";
            } else if (cp437Has) {
                // Turned into UTF-8 for the message, since the byte alone would not be valid text
                // there.
                std::string glyph;
                AppendCp437AsUtf8(glyph, std::string(1, static_cast<char>(first.codePoint)));
                what = first.codePoint < 32 || first.codePoint == 127
                           ? "control character " + Hex(static_cast<unsigned char>(first.codePoint))
                           : "\"" + glyph + "\", which a table line cannot hold,";
            } else {
                what = NamedCharacter(first.codePoint) + ", which code page 437 has not,";
            }
            // A warning and not an error: the line is still read, with "?" in place of the
            // character.
            problems.push_back({first.line, false,
                                what + " at column " + std::to_string(first.column) +
                                    MoreInLine(static_cast<int>(j - i)) +
                                    "; the program reads \"?\" there"});
            i = j;
        }
    };
    // The two lists are reported one after the other, so the problems are not in line order until
    // CheckReadableBytes sorts them.
    report(missing, false);
    report(unheld, true);
}

}  // namespace

// Shared by the check of one folder and the check along the search, so that both word the warning
// alike.
std::string StoredBesideReadable(const std::string& storedName, const std::string& readableName) {
    return storedName + " is in the same folder; the program reads " + readableName +
           ", the readable form";
}

bool EncodeTableLines(std::string_view readable, std::string& stored,
                      std::vector<TableProblem>& problems) {
    // Cleared at the start, so that a caller who gets false holds no bytes of an earlier table.
    stored.clear();
    // The list may come with problems from before, as it does from EncodeUtf8TableLines; only
    // those added here make this call fail.
    std::size_t problemsBefore = problems.size();
    if (readable.substr(0, 3) == "\xEF\xBB\xBF") {
        problems.push_back(
            {1, true, "the file starts with a UTF-8 byte order mark; save it without one"});
    }
    std::string result;
    int lineNumber = 0;
    std::size_t place = 0;
    // A newline ends a line and does not begin another, so "a\nb" and "a\nb\n" are stored as the
    // same bytes. Empty input gives an empty table file and succeeds.
    while (place < readable.size()) {
        std::size_t end = readable.find('\n', place);
        std::string_view line = readable.substr(
            place, end == std::string_view::npos ? std::string_view::npos : end - place);
        place = end == std::string_view::npos ? readable.size() : end + 1;
        // Takes one CR off the end, so text with CR LF line ends is accepted; a CR anywhere else
        // in the line is refused below.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;

        // The line is still gone through after this, so that bad characters in it are reported in
        // the same run.
        if (line.size() > static_cast<std::size_t>(LongestStoredLine)) {
            problems.push_back({lineNumber, true,
                                "line is " + std::to_string(line.size()) +
                                    " characters; a table line holds " +
                                    std::to_string(LongestStoredLine) + " at most"});
        }
        int refused = 0;
        std::string why;
        for (std::size_t i = 0; i < line.size(); ++i) {
            unsigned char shown = static_cast<unsigned char>(line[i]);
            if (StorableCharacter(shown)) {
                // Refused characters are simply left out of the result. That does no harm, because
                // a single problem makes the whole result be dropped at the end.
                result.push_back(static_cast<char>(ScrambleByte(shown)));
            } else if (refused++ == 0) {
                why = WhyNotStorable(shown, i + 1);
            }
        }
        if (refused > 0) problems.push_back({lineNumber, true, why + MoreInLine(refused)});
        // The line end is added unscrambled, as SplitStoredLines looks for it in the stored bytes.
        // The last line gets one too.
        result.push_back(static_cast<char>(CarriageReturn));
        result.push_back(static_cast<char>(LineFeed));
    }
    // Only now is the result handed over, so `stored` is either complete or empty.
    if (problems.size() != problemsBefore) return false;
    stored = std::move(result);
    return true;
}

// Has no way to fail: bytes that no table should hold are unscrambled like the others, and empty
// input gives no lines. Whoever wants to refuse a file asks WhyNotATable first.
std::vector<std::string> DecodeTableFile(std::string_view stored) {
    std::vector<std::string> lines;
    // The loop holds a reference to a member of the returned layout, which keeps the whole
    // temporary alive until the loop ends, so the lines can be changed in place and moved out.
    for (StoredLine& line : SplitStoredLines(stored).lines) {
        for (char& c : line.bytes)
            c = static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(c)));
        lines.push_back(std::move(line.bytes));
    }
    return lines;
}

bool EncodeUtf8TableLines(std::string_view readable, std::string& stored,
                          std::vector<TableProblem>& problems) {
    stored.clear();
    // A list of its own, so that the sorting below does not mix with problems the caller already
    // had.
    std::vector<TableProblem> found;
    if (readable.substr(0, 3) == "\xEF\xBB\xBF") {
        found.push_back(
            {1, true, "the file starts with a UTF-8 byte order mark; save it without one"});
        readable.remove_prefix(3);
    }
    std::vector<MissingCharacter> missing;
    // Characters without a code page 437 form come back as '?', which a table can hold, so
    // EncodeTableLines does not complain about them again.
    std::string shown = Cp437FromUtf8(readable, &missing);
    // Each run of entries with the same line number becomes one message, with the first of them
    // named and the others counted.
    for (std::size_t i = 0; i < missing.size();) {
        std::size_t j = i;
        while (j < missing.size() && missing[j].line == missing[i].line) ++j;
        const MissingCharacter& first = missing[i];
        std::string what;
        if (first.notUtf8) {
            what = "bytes that are not UTF-8 at column " + std::to_string(first.column) +
                   MoreInLine(static_cast<int>(j - i)) +
                   "; is the file code page 437? encode --cp437 takes it as it is";
        } else {
            what = NamedCharacter(first.codePoint) + " at column " +
                   std::to_string(first.column) + MoreInLine(static_cast<int>(j - i)) +
                   " has no code page 437 form";
        }
        found.push_back({first.line, true, what});
        i = j;
    }
    std::string encoded;
    // The returned value is not needed: what this call finds is added to `found`, and that list
    // being empty is what decides below.
    EncodeTableLines(shown, encoded, found);
    // A stable sort keeps the order within a line: problems of the translation come before those
    // of the encoding.
    std::stable_sort(found.begin(), found.end(),
                     [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
    problems.insert(problems.end(), found.begin(), found.end());
    if (!found.empty()) return false;
    stored = std::move(encoded);
    return true;
}

std::vector<TableProblem> CheckReadableBytes(std::string_view readable, int tableNumber) {
    // The text is brought into stored form first, so that length, line count and empty lines are
    // judged by the same rules as in a stored table. What the translation replaced can only be
    // seen in the text itself, hence the second check.
    std::vector<TableProblem> problems = CheckTableBytes(StoredFormOfReadable(readable), tableNumber);
    CheckReadableLines(readable, problems);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
    return problems;
}

std::string WhyNotATable(std::string_view stored) {
    // An empty result means the bytes pass as a table. An empty file passes as well; that it lacks
    // its lines is for CheckTableBytes to say.
    if (stored.empty()) return "";
    StoredLayout layout = SplitStoredLines(stored);
    // A short file without any CR may be a single line whose end is missing, so it goes on to the
    // byte test. Beyond the longest line the program reads, which the help text gives as 255
    // characters, that no longer fits and the file is refused.
    if (stored.substr(0, layout.readableEnd).find(static_cast<char>(CarriageReturn)) ==
        std::string_view::npos && layout.readableEnd > LongestStoredLine) {
        return "it has no line ends where a table has them (a carriage return after each line)";
    }
    int count = 0, line = 0;
    std::size_t column = 0;
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        const std::string& bytes = layout.lines[k].bytes;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A line feed alone is a table's line end gone wrong, which check explains.
            if (bytes[i] == static_cast<char>(LineFeed)) continue;
            if (StorableCharacter(UnscrambleByte(static_cast<std::uint8_t>(bytes[i])))) continue;
            // Counts every foreign byte but keeps only the place of the first; one such byte is
            // enough to refuse the file.
            if (count++ == 0) {
                line = static_cast<int>(k + 1);
                column = i + 1;
            }
        }
    }
    if (count == 0) return "";
    return "it holds " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
           " no table holds, the first at line " + std::to_string(line) + ", column " +
           std::to_string(column);
}

std::vector<TableProblem> CheckTableBytes(std::string_view stored, int tableNumber) {
    std::vector<TableProblem> problems;
    StoredLayout layout = SplitStoredLines(stored);
    int lineCount = static_cast<int>(layout.lines.size());

    // With 100 bytes and the mark at index 99, or with no mark at all, this is false. With the
    // mark at index 40 it is true, and 100 - 40 - 1 = 59 bytes lie behind it.
    if (layout.readableEnd + 1 < stored.size()) {
        // A Ctrl-Z as the very last byte is the old end-of-file mark and harmless; one
        // further up hides everything behind it.
        int line = layout.lastLineEnded || lineCount == 0 ? lineCount + 1 : lineCount;
        std::size_t column =
            layout.lastLineEnded || lineCount == 0 ? 1 : layout.lines.back().bytes.size() + 1;
        std::size_t behind = stored.size() - layout.readableEnd - 1;
        // An error only when the mark stands within the lines that are rolled, since those behind
        // it may be lost; further down it hides nothing that a roll could reach.
        problems.push_back({line, line <= LinesRolled,
                            "Ctrl-Z at column " + std::to_string(column) + " ends the file; the " +
                                std::to_string(behind) + " bytes behind it are never read"});
    }

    if (lineCount == 0) {
        problems.push_back({0, true, "the file has no lines; a table needs twenty"});
    } else if (lineCount < LinesRolled) {
        std::string rolls = lineCount == LinesRolled - 1
                                ? "a roll of 20 gives"
                                : "rolls of " + std::to_string(lineCount + 1) + " to 20 give";
        problems.push_back({0, true,
                            "the file has only " + std::to_string(lineCount) +
                                (lineCount == 1 ? " line" : " lines") + "; a table needs twenty (" +
                                rolls + " line " + std::to_string(lineCount) + " again)"});
    } else if (lineCount > LinesRolled) {
        // Reported at the first line that is too many, as a warning, for the lines that are rolled
        // are all there.
        problems.push_back(
            {LinesRolled + 1, false,
             "the file has " + std::to_string(lineCount) + " lines; lines 21 on are never rolled"});
    }

    // Lines past the last one rolled are not looked at, so nothing in them is reported.
    for (int i = 0; i < lineCount && i < LinesRolled; ++i) {
        CheckStoredLine(layout.lines[static_cast<std::size_t>(i)].bytes, i + 1, tableNumber,
                        problems);
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
    return problems;
}

std::string StoredTableName(int tableNumber) {
    return std::string(TextView(TableFileNameOf(tableNumber)));
}

// False means only that the folder could not be listed, and then `problems` is left as it was.
// Missing or faulty tables are added as problems and the result is still true.
bool CheckTableFolder(const std::string& folder, std::vector<FolderProblem>& problems) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    // A failure part of the way ends the loop too, and the test below then drops the incomplete
    // list, which would make tables look missing that are there.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    if (error) return false;
    // The order of a directory is not fixed; sorting makes the messages and the choice of the
    // first match the same on each run.
    std::sort(names.begin(), names.end());

    for (int tableNumber : AllTableNumbers()) {
        std::string storedName = StoredTableName(tableNumber);
        std::string wanted = storedName;
        std::vector<std::string> matches, storedMatches;
        for (const std::string& name : names) {
            // More than one name can match on a file system that tells upper from lower case.
            if (SameNameIgnoringCase(name, wanted)) storedMatches.push_back(name);
        }
        // The readable form, where the folder has one, is what the program reads.
        std::string readable = ReadableTableName(storedName.c_str());
        for (const std::string& name : names) {
            if (SameNameIgnoringCase(name, readable)) matches.push_back(name);
        }
        // The stored form is looked at only when there is no readable one. With both in the folder
        // it gets a warning and its contents are not checked.
        if (matches.empty()) {
            matches = storedMatches;
        } else {
            // From here the exact name to prefer is that of the readable form.
            wanted = readable;
            if (!storedMatches.empty()) {
                problems.push_back({matches.front(), {0, false, StoredBesideReadable(storedMatches.front(), matches.front())}});
            }
        }
        if (matches.empty()) {
            // The one case in which a table has no file to open, so the loop goes on to the next
            // table.
            problems.push_back({storedName, {0, true, "file is missing"}});
            continue;
        }
        // As the program does: the name as asked for wins, else any that matches.
        auto exact = std::find(matches.begin(), matches.end(), wanted);
        std::string found = exact != matches.end() ? *exact : matches.front();
        if (matches.size() > 1) {
            std::string list;
            for (const std::string& name : matches) list += (list.empty() ? "" : ", ") + name;
            std::string which = exact != matches.end()
                                    ? "the program reads " + wanted
                                    : "which one the program reads depends on the folder";
            problems.push_back(
                {found,
                 {0, false,
                  std::to_string(matches.size()) + " files match without regard to case (" + list +
                      "); " + which}});
        }

        // Opened by its full path but shown by its bare name, as all the files of this check lie
        // in the one folder.
        CheckTableFile((fs::path(folder) / found).string(), found, tableNumber, problems);
    }
    return true;
}

// Adds what it finds under the name `shownAs`; a file that cannot be read gives a single error,
// and nothing of it is checked.
void CheckTableFile(const std::string& path, const std::string& shownAs, int tableNumber,
                    std::vector<FolderProblem>& problems) {
    bool readable = IsReadableTablePath(path);
    // The readable form has a limit of its own.
    std::size_t limit = readable ? LargestReadableTable : LargestStoredTable;
    std::string contents, why;
    bool cut = false;
    if (!ReadFileCapped(path, limit, contents, cut, why)) {
        // The file is named already; what is left is what went wrong.
        std::string wrong = why.substr(why.find(": ", why.find(path) + path.size()) + 2);
        if (why.rfind("cannot open ", 0) == 0) wrong = "file cannot be opened: " + wrong;
        problems.push_back({shownAs, {0, true, wrong}});
        return;
    }
    // The part that was read is still checked, so later problems may come from the cut itself,
    // such as a last line that breaks off.
    if (cut) {
        problems.push_back({shownAs,
                            {0, true,
                             "file is larger than any table the program can use (more than " +
                                 std::to_string(limit) + " bytes); only the first " +
                                 std::to_string(limit) + " are looked at"}});
    }
    std::vector<TableProblem> found =
        readable ? CheckReadableBytes(contents, tableNumber) : CheckTableBytes(contents, tableNumber);
    for (TableProblem& problem : found) problems.push_back({shownAs, std::move(problem)});
}

std::string FormatProblem(const std::string& file, const TableProblem& problem) {
    std::string text = file;
    if (problem.line > 0) text += ":" + std::to_string(problem.line);
    text += problem.isError ? ": error: " : ": warning: ";
    return text + problem.message;
}
