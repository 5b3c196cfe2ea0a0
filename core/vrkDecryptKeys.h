#pragma once
// The fixed constants of the credential scrambling: the starting key given for
// both the user name and the password, and the key step's multiplier and addend.
// On their own, so the installer's scrambling tool needs nothing else of the
// program.

#include <cstdint>

constexpr uint16_t DecryptStartKey = 0x5A3C;
constexpr uint16_t DecryptMultiplier = 0xCE6D;  // 52845
constexpr uint16_t DecryptAddend = 0x58BF;      // 22719
