// The session log (--log FILE): one JSON Lines record appended for every event of a
// session as it happens, so that a game master can look up later what was handed out and
// repeat the session from its seed. Nothing is written anywhere without --log.
#pragma once

// This file's number in the locations of run-time errors, given once and for good.
constexpr int ModuleSessionLog = 0x000F;

// Opens LogFileName for appending and starts listening to the rolls. False, after a
// message on standard error, when the file cannot be opened; `status` then gets the exit
// status: 2 for a name that is no plain file (a usage mistake), 1 for any other failure.
bool StartSessionLog(int* status = nullptr);
