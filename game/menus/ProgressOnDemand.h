#pragma once
// A scene opened on its own (zorvek --scene cust, a test) has not come through the loading scene,
// which loads the saved progress once per launch. The colour components call this before they
// read the colour sets: it loads the progress when nothing has loaded it yet, and does nothing
// otherwise (the colour-set list is set by every load).
namespace game {

void loadProgressIfNeeded();

} // namespace game
