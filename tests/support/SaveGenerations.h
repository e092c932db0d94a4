#pragma once
// Saves that can be told apart after a kill: save number g leaves g in every member of the
// progress store DB that is saved, so a store that holds one whole save shows one number
// everywhere, and a mix of two saves shows up as members that disagree.
#include <cstdint>
#include <optional>
#include <string_view>

namespace testsupport {

// Writes save number `g` into every saved member of DB (after a DB::Load).
void stampGeneration(int32_t g);
// The save number that every loaded member agrees on, or none when they disagree.
std::optional<int32_t> agreedGeneration();
// The keys a save writes besides XP: none of them may be in a store without XP.
extern const std::string_view kSavedKeysBesidesXP[7];

} // namespace testsupport
