// The banner is drawn here as text, one string per screen row, so it can be seen and
// changed without a hex editor. Each letter stands for one screen cell:
//
//   ' '  blank                                  (space, white on black)
//   '#'  letter body                            (full block,       dark grey on black)
//   '^'  letter edge, top half                  (upper half block, dark grey on black)
//   '_'  letter edge, bottom half               (lower half block, dark grey on black)
//   '['  letter edge, left half                 (left half block,  dark grey on black)
//   ']'  letter edge, right half                (right half block, dark grey on black)
//   'm'  letter foot melting into red           (upper half block, dark grey on red)
//   'R'  drop                                   (full block,       red on black)
//   'v'  drop tip                               (upper half block, red on black)
//   'o'  drop forming                           (lower half block, red on black)
//
// Rows 15 to 25 are blank, and so are columns 12 to 72 of rows 12 to 14: menus and
// messages are written there.
#include "data/title_image.h"

#include <array>
#include <string_view>

#include "platform/dos_colours.h"

namespace {

constexpr std::string_view BannerRows[14] = {
    "                                                                                ",
    "  ##_ _## _#####_ _###### #### _######   #### ####### ####### ##_ _## _######   ",
    "  ##^#^## ##   ## ##       ##  ##         ##    ###   ##      ##^#^## ##        ",
    "  ## ^ ## ####### ## ####  ##  ##         ##    ###   #####   ## ^ ## ^#####_   ",
    "  ##   ## ##   ## ##   ##  ##  ##         ##    ###   ##      ##   ##      ##   ",
    "  ##   ## ##   ## ^###### #### ^######   ####   ###   ####### ##   ## ######^   ",
    "  mm   mm mm   mm  mmmmmm mmmm  mmmmmm   mmmm   mmm   mmmmmmm mm   mm mmmmmm    ",
    "   R    R R     v   R  v   R     R  v    R  v    R     R  v    R   v   R  R     ",
    "   R    v R         R      v     v       R       R     v       R       v  R     ",
    "   R      v         v                    v       v             v          R     ",
    "   R                                                                      R     ",
    "   R                                                                      v     ",
    "   v                                                                            ",
    "                                                                                ",
};

constexpr std::uint8_t Blank = CellAttribute(ColourWhite, ColourBlack);
constexpr std::uint8_t Letter = CellAttribute(ColourDarkGrey, ColourBlack);
constexpr std::uint8_t Melt = CellAttribute(ColourDarkGrey, ColourRed);
constexpr std::uint8_t Drop = CellAttribute(ColourRed, ColourBlack);

struct CellLook {
    char letter;
    std::uint8_t character;
    std::uint8_t attribute;
};

constexpr CellLook Legend[] = {
    {' ', 0x20, Blank},      {'#', 0xDB, Letter}, {'^', 0xDF, Letter}, {'_', 0xDC, Letter},
    {'[', 0xDD, Letter},     {']', 0xDE, Letter}, {'m', 0xDF, Melt},   {'R', 0xDB, Drop},
    {'v', 0xDF, Drop},       {'o', 0xDC, Drop},
};

constexpr CellLook LookOf(char letter) {
    for (const CellLook& look : Legend) {
        if (look.letter == letter) return look;
    }
    // An unknown letter stops the build: the image cannot be made.
    throw "title art uses a letter that is not in the legend";
}

constexpr std::array<std::uint8_t, 4000> BuildTitleImage() {
    std::array<std::uint8_t, 4000> image{};
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            char letter = ' ';
            if (row < 14) {
                if (BannerRows[row].size() != 80) throw "every banner row is 80 cells wide";
                letter = BannerRows[row][static_cast<std::size_t>(column)];
            }
            CellLook look = LookOf(letter);
            image[static_cast<std::size_t>(row * 160 + column * 2)] = look.character;
            image[static_cast<std::size_t>(row * 160 + column * 2 + 1)] = look.attribute;
        }
    }
    return image;
}

}  // namespace

constinit const std::array<std::uint8_t, 4000> TitleImage = BuildTitleImage();
