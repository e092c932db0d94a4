#pragma once
// The tutorial: a panel of three pages paged with one button ("NEXT", and "DONE" on the last
// page). The play control opens it at the start of every game while the stored flag TutDone is 0;
// the panel's toggle decides whether it is shown again, and Hide stores that choice.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class Toggle;
} // namespace engine

namespace game {

class tutorialScript : public engine::ComponentOf<tutorialScript> {
public:
    static constexpr const char* kNext = "NEXT";
    static constexpr const char* kDone = "DONE";

    // The three pages and the whole panel.
    engine::Ref<engine::Object> p1, p2, p3;
    engine::Ref<engine::Object> tutorialPanel;
    // The paging button's caption.
    engine::Ref<engine::Text> btext;
    // On: the tutorial is not shown again.
    engine::Ref<engine::Toggle> ds;

    // Opens the panel on its first page.
    void Show();
    // The next page, or closes the panel after the third.
    void Next();
    // Stores the toggle's state as TutDone and saves the progress.
    void Hide();

    int currentPage() const { return page; }

    void describe(engine::Fields& f) override;
    void onStart() override;

private:
    void pages(bool one, bool two, bool three);
    void caption(const char* text);
    int page = 1;
};

} // namespace game
