// The program's entry in a browser tab: the page's platform, the seed the address asks
// for (?seed=S, as the terminal program's --seed S), then the program as the terminal
// runs it. The page's transcript listens to the rolls as the session log does elsewhere.
#include <cstdint>
#include <string>

#include "core/seed.h"
#include "flow/program.h"
#include "items/generation_run.h"
#include "items/item_output.h"
#include "items/item_roll.h"
#include "items/roll_watch.h"
#include "items/weapon_sheet.h"
#include "platform/web/layer.h"

namespace {

// Where the roll just made goes: the destination its run has open, else the one chosen.
std::string Destination() {
    switch (OutputInUse.to == OutputNone ? OutputChoice : OutputInUse.to) {
        case OutputToFile: return std::string(TextView(OutputFileName));
        case OutputToPrinter: return "printer";
        default: return "screen";
    }
}

void HandOver(const char* kind, const std::string& lines) {
    WebTranscriptRoll(kind, ItemNumber, Destination().c_str(),
                      reinterpret_cast<const std::uint8_t*>(lines.data()),
                      static_cast<int>(lines.size()));
}

void NoteSessionStart() { WebTranscriptStart(SessionSeed.start); }

void NoteItem() {
    std::string line(TextView(ItemText));
    HandOver("item", line + "\n");
}

void NoteWeapon() {
    std::string lines;
    for (int i = 0; i < WeaponSheet.lineCount; ++i) {
        lines += TextView(SheetLineText(WeaponSheet.lines[i]));
        lines += '\n';
    }
    HandOver("weapon", lines);
}

}  // namespace

int main() {
    StartWebPlatform();
    RollWatch.sessionStart = NoteSessionStart;
    RollWatch.itemCount = WebTranscriptCount;
    RollWatch.item = NoteItem;
    RollWatch.weapon = NoteWeapon;
    char seedText[64];
    int length = WebSeedText(seedText, sizeof seedText);
    if (length > 0) {
        std::string why = "it is too long";
        if (length >= static_cast<int>(sizeof seedText) || !GiveSeed(seedText, &why)) {
            WebRefuseStart(("The seed in the address, '" + std::string(seedText) + "': " + why)
                               .c_str(),
                           2);
        }
    }
    RunProgram();
    return 0;
}
