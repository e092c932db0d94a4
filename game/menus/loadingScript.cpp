#include "game/menus/loadingScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/LevelScenes.h"
#include "game/menus/menuScript.h"

namespace game {

using Assets::Data::DB;

void loadingScript::onStart() {
    // The service is ready once its provider is installed: looking the game's placements up sets
    // them loading in the background. Nothing waits for them.
    engine::Adverts& ads = engine::Adverts::of(world());
    ads.rewarded(perchScript::kRewardPlacement);
    ads.interstitial(menuScript::kInterstitialPlacement);

    DB::Load();
    settleCurrentLevel();
    logLevelPlayed(DB::currentLevelID);
    world().system<engine::SceneManager>().load(levelSceneName(DB::currentLevelID));
}

} // namespace game
