// The game controller's part in the letters and balloons: the letters of a game spell the word,
// a popped balloon pays its points.
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>

namespace game {

void perchScript::CollectLetter(const std::string& l) {
    playSound("PlayCollect");
    if (std::find(letters.begin(), letters.end(), l) != letters.end()) return;
    letters.push_back(l);
    setText(popupText, l);
    show(popupText, true);
    invoke("HidePopup", kPopupSeconds);
    if (letters.size() > kWordLetters - 1) {
        AddXP(kWordPoints);
        setText(popupText, kWord);
        levelProgress().Letters = true;
        playSound("PlayWin");
    }
}

void perchScript::BallonCollected() {
    playSound("PlayPop");
    AddXP(kBalloonPoints);
}

} // namespace game
