/*
 * Stamps one number across the progress store's members and later checks that they still agree on
 * it. XP holds the number itself and serves as the reference the other members are compared with,
 * so both functions must use the same formulas.
 */
#include "tests/support/SaveGenerations.h"

#include "game/data/DB.h"

#include <chrono>

namespace testsupport {

using Assets::Data::DB;

namespace {
const std::chrono::local_seconds kBase = std::chrono::local_days{std::chrono::year{2030} / 1 / 1};
}

const std::string_view kSavedKeysBesidesXP[7] = {DB::kTutDoneKey,  DB::kGoAdsKey,      DB::kLastAdKey,
                                                 DB::kLevelIDKey,  DB::kLevelLocksKey, DB::kBirdColorsKey,
                                                 DB::kBirdColorKey};

// Needs a current level, a current colour and a lock at index 2. Generation 3 gives TutDone 1, a
// lastAd three seconds past kBase, and bird colours 30, 31, 32 and so on; g * 10 + i must fit in
// int32_t.
void stampGeneration(int32_t g) {
    DB::XP = g;
    DB::TutDone = g % 2;
    DB::GOAds = g;
    DB::lastAd = kBase + std::chrono::seconds{g};
    DB::currentlevel->HighScore = g;
    DB::currentlevel->DeliveriesMade = g;
    (*DB::levelLocks)[2]->XPtoUnlock = g;
    for (size_t i = 0; i < DB::birdColors->size(); ++i)
        (*DB::birdColors)[i]->xp = g * 10 + static_cast<int32_t>(i);
    // After the first launch the worn set is a record of its own, not an item of the list.
    DB::currentColor->xp = g * 10;
}

std::optional<int32_t> agreedGeneration() {
    const int32_t g = DB::XP;
    bool same = DB::TutDone == g % 2 && DB::GOAds == g && DB::lastAd == kBase + std::chrono::seconds{g} &&
                DB::currentlevel->HighScore == g && DB::currentlevel->DeliveriesMade == g &&
                (*DB::levelLocks)[2]->XPtoUnlock == g && DB::currentColor->xp == g * 10;
    for (size_t i = 0; i < DB::birdColors->size(); ++i)
        same = same && (*DB::birdColors)[i]->xp == g * 10 + static_cast<int32_t>(i);
    return same ? std::optional<int32_t>(g) : std::nullopt;
}

} // namespace testsupport
