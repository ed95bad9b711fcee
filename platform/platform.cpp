/*
 * Defines the one shared seam, its function pointers null until filled.
 */
#include "platform/platform.h"

PlatformSeam Platform{};
