// Runs one scenario of tests/web/scenarios.json with the terminal program on a
// pseudo-terminal and prints, as JSON, what the browser test compares with the page: the
// screen at each snapshot as the page holds it (4000 bytes of code page 437 characters
// and attributes, and the cursor), the bells rung, the exit status, the files written and
// the bytes sent to the printer. Steps it does not know are the page's own.
//
//   web_reference PROGRAM TABLES_DIR SCENARIOS_JSON NAME SEED
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tablefile/cp437.h"
#include "terminal_session.h"

namespace {

using nlohmann::json;

// Limits for a loaded machine, far above what the program takes.
constexpr int TextWait = 30000;
constexpr int EndWait = 60000;
// The screen counts as settled when nothing has come for this long: longer than any of
// the program's pauses between letters.
constexpr int QuietMilliseconds = 400;

std::string KeyBytes(const std::string& key) {
    if (key == "up") return std::string(TypedUp);
    if (key == "down") return std::string(TypedDown);
    if (key == "left") return std::string(TypedLeft);
    if (key == "right") return std::string(TypedRight);
    if (key == "enter") return std::string(TypedEnter);
    if (key == "backspace") return std::string(TypedBackspace);
    if (key == "home") return "\x1b[H";
    if (key == "end") return "\x1b[F";
    if (key == "delete") return "\x1b[3~";
    if (key == "ctrl-c") return std::string(TypedCtrlC);
    return key;
}

void Settle(TerminalSession& session) {
    while (session.Pump(QuietMilliseconds) > 0) {
    }
}

// The cells as the page's screen buffer holds them.
json Snapshot(TerminalSession& session) {
    json bytes = json::array();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            CellInfo cell = session.Cell(column, row);
            int character = Cp437FromUnicode(cell.ch);
            int fg = AnsiToDos(cell.fg);
            int bg = AnsiToDos(cell.bg);
            int attribute = (fg < 0 ? 7 : fg) | ((bg < 0 ? 0 : bg & 7) << 4) | (cell.blink ? 0x80 : 0);
            bytes.push_back(character < 0 ? 0x3F : character);
            bytes.push_back(attribute);
        }
    }
    auto [column, row] = session.CursorPosition();
    const char* shape = !session.CursorVisible() ? "hidden"
                        : session.CursorShape() == CursorStyle::Underline ? "normal"
                                                                               : "typing";
    return {{"bytes", bytes}, {"column", column}, {"row", row}, {"cursor", shape}};
}

json FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    json bytes = json::array();
    for (unsigned char byte : text.str()) bytes.push_back(byte);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s PROGRAM TABLES_DIR SCENARIOS_JSON NAME SEED\n", argv[0]);
        return 2;
    }
    std::ifstream scenarios(argv[3]);
    json all = json::parse(scenarios);
    json scenario;
    for (const json& s : all) {
        if (s["name"] == argv[4]) scenario = s;
    }
    if (scenario.is_null()) {
        std::fprintf(stderr, "no scenario %s\n", argv[4]);
        return 2;
    }

    // A folder of its own with a copy of the tables, for the files the run writes.
    std::string folder = (std::filesystem::temp_directory_path() / "mi-web-ref-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 1;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2])) {
        std::filesystem::copy_file(entry.path(), folder + "/" + entry.path().filename().string());
    }

    TerminalSession session;
    // Tables only from that folder, whatever this machine has installed elsewhere; the
    // printer is a file, which must be there before the program opens it.
    std::string nowhere = folder + "/nowhere";
    std::string printer = folder + "/printer.out";
    std::ofstream(printer).close();
    // Standard error elsewhere: after a stop the program names a missing table there, on
    // the terminal it has given back; the screen compared is the program's own.
    if (!session.Start({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null", argv[1], "--seed",
                        argv[5]},
                       folder,
                       {{"MAGICITEMS_PRINTER", printer},
                        {"MAGICITEMS_TABLES", ""},
                        {"XDG_DATA_HOME", nowhere},
                        {"XDG_DATA_DIRS", nowhere}})) {
        std::fprintf(stderr, "%s\n", session.LastError().c_str());
        return 1;
    }
    json result = {{"snapshots", json::object()}, {"files", json::object()},
                   {"bells", json::object()}};
    bool ok = true;
    for (const json& step : scenario["steps"]) {
        if (step.contains("waitText")) {
            std::string text = step["waitText"];
            if (!session.WaitForScreenContains(text, TextWait)) {
                result["error"] = "no \"" + text + "\" on screen:\n" + session.ScreenDump();
                ok = false;
                break;
            }
        } else if (step.contains("keys")) {
            Settle(session);
            for (const json& key : step["keys"]) session.Send(KeyBytes(key));
        } else if (step.contains("snapshot")) {
            Settle(session);
            result["snapshots"][step["snapshot"].get<std::string>()] = Snapshot(session);
        } else if (step.contains("removeTables")) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove(entry.path());
            }
        } else if (step.contains("end")) {
            ExitStatus exit = session.WaitExit(EndWait);
            if (!exit.exited) {
                result["error"] = "the program did not end:\n" + session.ScreenDump();
                ok = false;
                break;
            }
            result["status"] = exit.status;
            result["snapshots"]["end"] = Snapshot(session);
        } else if (step.contains("bells")) {
            Settle(session);
            result["bells"][step["bells"].get<std::string>()] = session.BellCount();
        } else if (step.contains("printed")) {
            Settle(session);
            result["printed"] = FileBytes(printer);
        } else if (step.contains("file")) {
            std::string name = step["file"];
            result["files"][name] = FileBytes(folder + "/" + name);
        }
    }
    if (session.Running()) session.Kill(SIGKILL);
    std::filesystem::remove_all(folder);
    std::cout << result.dump() << "\n";
    return ok ? 0 : 1;
}
