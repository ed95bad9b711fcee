// Folders of a test's own under the system's temporary folder, and whole-file reads and
// writes, for every test and benchmark that puts real files on disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Makes a fresh, empty folder named from `prefix` and returns its path; aborts when the
// system has no room for one, since nothing after it could run.
std::filesystem::path MakeTempFolder(std::string_view prefix);
// Removes a folder with everything in it; a folder already gone is no fault.
void RemoveFolder(const std::filesystem::path& folder);

// A fresh folder made current, for the program opens its tables and writes its item list
// in the current folder. LeaveTempFolder goes back to the folder current before and
// removes it; only one is entered at a time.
std::filesystem::path EnterTempFolder(std::string_view prefix = "mi-test");
void LeaveTempFolder();

// Copies every table file (*.dat) of `from` into `to`; answers how many were copied.
int CopyTableFiles(const std::filesystem::path& from, const std::filesystem::path& to);
// A fresh folder named from `prefix` with a copy of every table file of `tables`, for a
// run of the program whose item list files must land in a folder of its own.
std::filesystem::path FolderWithTables(const std::filesystem::path& tables, std::string_view prefix);

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Writes the bytes as the whole file; a file that cannot be written fails the test.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The lines of `text`, each without the `end` that closes it. Every file and output read
// this way ends its last line too, so text after the last `end` fails the test (and is
// still given, as a last line).
std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n");

// A test in a temporary folder of its own, made current for the test's length.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override { folder = EnterTempFolder(); }
    void TearDown() override { LeaveTempFolder(); }

    std::filesystem::path folder;
};
