// The program's entry in a browser tab: the page's platform, the seed the address asks
// for (?seed=S, as the terminal program's --seed S), then the program as the terminal
// runs it.
#include <string>

#include "flow/program.h"
#include "core/seed.h"
#include "platform/web/layer.h"

int main() {
    StartWebPlatform();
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
