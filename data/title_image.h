// The title screen: the MAGIC ITEMS banner over a blank screen, 4000 bytes in the
// screen buffer's own layout. Every screen of the program is drawn over it.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::uint8_t, 4000> TitleImage;
