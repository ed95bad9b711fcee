// The screen operations every other part of the program draws with: an 80 x 25 colour
// text screen written cell by cell, its cursor and cursor shape, the keyboard, the
// speaker and pauses.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos_colours.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "core/text.h"

// The screen buffer: row after row, two bytes a cell, character then attribute.
extern std::uint8_t ScreenBuffer[ScreenBytes];
extern int CursorColumn;
extern int CursorRow;
extern int Foreground;
extern int Background;
extern CursorShape CurrentCursorShape;
// The one-byte key code last read by a menu, picker or wait.
extern int LastKey;
// Bells rung since the screen was last shown; the next showing sounds them.
extern int PendingBells;

// Clears the whole screen model to blanks in white on black with the cursor at (1, 1):
// the state the program starts from.
void ResetScreenState();

void MoveCursor(int column, int row);
void SetColours(int foreground, int background);
void ClearScreen();
void PutText(std::string_view text);
// Writes without looking for Ctrl-Break first: for the messages of a stop itself.
void PutTextUnchecked(std::string_view text);
// Writes as DOS console output does, without looking for Ctrl-Break: each character into
// its cell, the cell's colours left as they were. For the run-time error message.
void PutConsoleText(std::string_view text);
inline void PutText(const Text& text) { PutText(TextView(text)); }
void PutNumber(long number);
void EndLine();

// The leading stretches of the title image that RestoreScreen gives back, each named by
// the cells it restores: RowsTo20 is rows 1 to 20; RowsTo19Column60 is rows 1 to 18 and
// columns 1 to 60 of row 19.
constexpr int StretchThrough(int row, int column) { return (row - 1) * ScreenColumns * 2 + column * 2; }
constexpr int TitleScreen = StretchThrough(25, 80);       // the title screen at start-up
constexpr int RowsTo23 = StretchThrough(23, 80);          // below the banner, a weapon sheet's rows
constexpr int RowsTo20 = StretchThrough(20, 80);          // the file name and printer prompts
constexpr int RowsTo19Column60 = StretchThrough(19, 60);  // after every entry, before every item
constexpr int RowsTo18Column40 = StretchThrough(18, 40);  // after the item number prompt
constexpr int RowsTo17Column20 = StretchThrough(17, 20);  // before the item number prompt
constexpr int RowsTo15 = StretchThrough(15, 80);          // after the level picker
constexpr int RowsTo13Column65 = StretchThrough(13, 65);  // before the level picker
void RestoreScreen(int byteCount);
void HideCursor();
void ShowCursor();
void SetTypingCursor();
void DrawFooter();

// Sends the screen to the terminal; done before everything that waits.
void FlushScreen();
// Shows the screen once more and ends the program with the status.
[[noreturn]] void Halt(int status);

int ReadChar();
// Forgets a scan code left waiting by ReadChar; for a fresh start.
void ResetKeyboardState();
int ReadKeyCode();
// Stops the program with "^C" when Ctrl-Break has been pressed.
void CheckBreak();

void ToneOn(int hertz);
void ToneOff();
void Pause(int milliseconds);
void Beep();

void TypeText(int column, int row, std::string_view text, int foreground, int background,
              int charDelay, int afterDelay);
