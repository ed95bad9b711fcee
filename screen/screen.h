// The screen operations every other part of the program draws with: an 80 x 25 colour
// text screen written cell by cell, its cursor and cursor shape, the keyboard, the
// speaker and pauses.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "screen/text.h"

// The screen buffer: row after row, two bytes a cell, character then attribute.
extern std::uint8_t ScreenBuffer[ScreenBytes];
extern int CursorColumn;
extern int CursorRow;
extern int Foreground;
extern int Background;
extern CursorShape CurrentCursorShape;
// The one-byte key code last read by a menu, picker or wait.
extern int LastKey;

// Clears the whole screen model to blanks in white on black with the cursor at (1, 1):
// the state the program starts from.
void ResetScreenState();

void MoveCursor(int column, int row);
void SetColours(int foreground, int background);
void ClearScreen();
void PutText(std::string_view text);
// Writes without looking for Ctrl-Break first: for the messages of a stop itself.
void PutTextUnchecked(std::string_view text);
inline void PutText(const Text& text) { PutText(TextView(text)); }
void PutNumber(long number);
void EndLine();
void RestoreScreen(int byteCount);
void HideCursor();
void ShowCursor();
void SetTypingCursor();
void DrawFooter();

// Sends the screen to the terminal; done before everything that waits.
void FlushScreen();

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
