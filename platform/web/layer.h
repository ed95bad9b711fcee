// The PC's screen, keyboard, clock, speaker, files and printer in a browser tab.
//
// Each .cpp file of this folder is one part of the machine; the page's scripts (.js) are the
// other half of each part. Keys and pauses block here as they do on a PC: the module is
// built with Asyncify, so a wait hands the browser its turn and comes back with the key.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Fills `Platform` with the page's implementation. Called once, before anything else.
void StartWebPlatform();

// The text of the address's `seed` parameter, cut to fit `size` (at least 1); empty
// when there is none. Returns the whole length, which may not have fitted.
int WebSeedText(char* buffer, int size);
// Shows why the program cannot start, on the page's end pane, and stops. Never returns.
[[noreturn]] void WebRefuseStart(const char* message, int status);

// One part of the seam each.
void WebPresent(const std::uint8_t* screen, int column, int row, CursorShape shape, int bells);
void WebRingBells(int bells);
int WebNextKey();
bool WebBreakPending();
void WebDropKeys();
void WebSleep(int milliseconds);
void WebTimeOfDay(int* hour, int* minute, int* second, int* hundredths);
int WebCreateForWriting(const char* name, FileHandle* handle);
int WebCloseFile(FileHandle handle);
int WebWritePrinter(const std::uint8_t* bytes, int size);
[[noreturn]] void WebExit(int status);
// Hands the page the key table's names of keys, before the first key read.
void TeachPageKeys();
// Keeps a run-time error's message for the end pane that WebExit shows.
void WebShowRunError(const char* message);
// The folder the tables are in, and the program's current directory.
void EnterTableFolder();
// The transcript beside the screen. The session has started from `seed`.
void WebTranscriptStart(std::uint32_t seed);
// The count roll of a level gave `count` items.
void WebTranscriptCount(int level, int count);
// An item or a weapon ("item", "weapon") of its run's `number`, going `to` the screen, the
// printer or the named file: its lines in code page 437, each ended by a line feed.
void WebTranscriptRoll(const char* kind, int number, const char* to, const std::uint8_t* lines,
                       int size);
// Hands the page the glyphs of code page 437, for the screen, the keys and the printer.
void TeachPageGlyphs();
