// Small table files made on the spot: a fresh folder per test, made current for the
// program (which opens its tables in the current directory) and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "items/table_scramble.h"

inline std::string Scrambled(std::string_view shown) {
    std::string stored;
    for (char c : shown)
        stored.push_back(static_cast<char>(ScrambleByte(static_cast<std::uint8_t>(c))));
    return stored;
}

inline std::string Unscrambled(std::string_view stored) {
    std::string shown;
    for (char c : stored)
        shown.push_back(static_cast<char>(UnscrambleByte(static_cast<std::uint8_t>(c))));
    return shown;
}

// Lines scrambled and each ended by `lineEnd`, as a table file holds them.
inline std::string TableOf(const std::vector<std::string>& lines,
                           std::string_view lineEnd = "\r\n") {
    std::string stored;
    for (const std::string& line : lines) {
        stored += Scrambled(line);
        stored += lineEnd;
    }
    return stored;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mi-items-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};
