// One-line edit fields: a short text typed into a fixed-width field on the screen.
#pragma once

#include "core/text.h"

enum AcceptedCharacters { EditDigits, EditName };

// Returns the text typed when the user presses Enter.
Text EditField(int column, int row, int width, AcceptedCharacters accepted);
