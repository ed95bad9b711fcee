// The table tool's text on Windows: to a console the characters themselves (WriteConsoleW),
// as the program writes its batch output, so that "Épée" shows as Épée whatever the
// console's code page; to a pipe or a file the bytes as on Linux, or code page 437 when
// asked, for a console program such as more at the pipe's end.
#include "platform/shared/tool_text.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include "tablefile/cp437.h"
#include "platform/shared/write_all.h"
#include "platform/windows/files.h"
#include "platform/windows/layer.h"

const char* const Cp437OutputOption = "cp437";
const char* const ToolTableSearchHelp =
    "The search is that of magicitems: the folders in MAGICITEMS_TABLES (separated\n"
    "by semicolons), the current folder, %LOCALAPPDATA%\\magicitems, then the tables\n"
    "folder beside the program.";

const char* const ToolOutputHelp =
    "\n"
    "A console is shown the text as the characters it is; a pipe or a file gets it\n"
    "as UTF-8, the same bytes as on Linux, or as code page 437 with --cp437 before\n"
    "the command, for a console program such as more:\n"
    "  magicitems-tables --cp437 odds | more\n"
    "The manual is docs\\magicitems-tables.html beside the program.\n";

const char* const Cp437OutputHelp =
    "  --cp437             (before the command) text to a pipe or a file in code page\n"
    "                      437 rather than UTF-8, for a console program such as more\n";

namespace {

bool PipesTakeCp437 = false;

HANDLE HandleFor(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

int WriteToConsole(HANDLE console, const std::wstring& text) {
    // In pieces the console takes at once, as old consoles refuse a large one.
    constexpr std::size_t Piece = 8192;
    for (std::size_t done = 0; done < text.size();) {
        DWORD count = static_cast<DWORD>(std::min(Piece, text.size() - done));
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + done, count, &written, nullptr) || written == 0) return EIO;
        done += written;
    }
    return 0;
}

// The length of the longest start of `text` that ends on a whole UTF-8 character: a
// character cut in two by the stream's buffer waits for its other half.
std::size_t WholeCharacters(const std::string& text) {
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 3 && back < end && (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80) ++back;
    if (back == end) return end;
    auto lead = static_cast<unsigned char>(text[end - 1 - back]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 - back : end;
}

// std::cout and std::cerr over WriteText, so that a console gets characters.
class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(int fd) : fd_(fd) {}

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (pending_.size() >= 16384 && !Send(WholeCharacters(pending_))) return traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        if (pending_.size() >= 16384 && !Send(WholeCharacters(pending_))) return 0;
        return count;
    }
    int sync() override { return Send(pending_.size()) ? 0 : -1; }

private:
    bool Send(std::size_t length) {
        int error = WriteText(fd_, pending_.data(), length);
        pending_.erase(0, length);
        return error == 0;
    }
    int fd_;
    std::string pending_;
};

// Started from Explorer, the tool's window would close before its text can be read.
void WaitAtTheEnd() {
    std::cout.flush();
    std::cerr.flush();
    WaitIfConsoleIsOwn();
}

}  // namespace

void StartToolText() {
    // Never freed: the streams are flushed at the very end, after every static is gone.
    std::cout.rdbuf(new TextBuffer(1));
    std::cerr.rdbuf(new TextBuffer(2));
    std::atexit(WaitAtTheEnd);
}

void WriteCp437ToPipes() { PipesTakeCp437 = true; }

int WriteText(int fd, const void* text, std::size_t size, bool cp437) {
    const char* bytes = static_cast<const char*>(text);
    HANDLE out = HandleFor(fd);
    if (IsConsole(out)) {
        std::wstring wide;
        if (cp437) {
            // The line ends between the lines stay line ends, not the glyphs of their bytes.
            for (std::size_t i = 0; i < size; ++i) {
                auto byte = static_cast<std::uint8_t>(bytes[i]);
                wide += byte == '\n' || byte == '\r' ? static_cast<wchar_t>(byte)
                                                     : static_cast<wchar_t>(UnicodeFor(byte));
            }
        } else {
            wide = WideFromUtf8(std::string(bytes, size));
        }
        return WriteToConsole(out, wide);
    }
    if (PipesTakeCp437 && !cp437) {
        std::string converted = Cp437FromUtf8(std::string_view(bytes, size));
        return WriteAll(fd, converted.data(), converted.size());
    }
    return WriteAll(fd, text, size);
}

bool ControlBytesReachTerminal(int) {
    // A console is given each byte's glyph, and a pipe or a file the bytes: no byte ever
    // drives a console.
    return false;
}
