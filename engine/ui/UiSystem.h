#pragma once
// The world's UI: its canvases, the pointers on them and the drawing of them.
//
// Pointers: the mouse (left button) acts as a finger, and every finger is followed on its own, so a
// stick and a button can be held at once. Platform events wait for the frame's first phase, where
// they are turned into presses, drags, releases and wheel turns and the controls' handlers run.
// Tests inject pointers directly (pointerDown, ...) with a screen size of their choosing and no
// renderer; handlers then run during the call.
//
// Drawing: after the 3D scene, through the renderer's 2D list. Canvases draw in sort order; within
// a canvas, objects draw parent before child and in child order, so later siblings lie on top and
// take pointers first. Hidden objects neither draw nor take pointers.
#include "engine/core/Handle.h"
#include "engine/core/System.h"
#include "engine/core/Vector2.h"
#include "engine/input/PendingEvents.h"
#include "engine/platform/PlatformEventListener.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/UiRenderPass.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiPointer.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Object;
class Renderer;
class UiCanvas;
class UiPointerTarget;
class UiGraphic;
class UiRect;
class UiSelectable;
class ScrollList;
class UiGroup;

class UiSystem : public System, public PlatformEventListener, public UiRenderPass {
public:
    using Rect = Renderer2D::Rect;

    // After the input.
    static constexpr int kOrder = -80;
    // How far (reference pixels) a press may wander before a surrounding drag (a scroll list)
    // takes it over.
    static constexpr float kDragThreshold = 12.0f;
    static constexpr int kMousePointer = 0;

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's UI, listening to the platform's events and drawing through the world's renderer
    // once there is one.
    static UiSystem& of(World& world);

    int order() const override { return kOrder; }
    void frameBegin(World& world) override;
    void render(World& world) override;
    void onPlatformEvent(const SDL_Event& event) override;
    void draw(Renderer2D& r) override;

    void add(UiCanvas* canvas);
    void remove(UiCanvas* canvas);

    // The screen the pointers and the layout refer to, in drawable pixels. By default the
    // window's drawable (else the last drawn frame's size, else 1920 x 1080); a size set here wins
    // (headless tests). {0, 0} returns to the default.
    void setScreenSize(Vector2 size) { forcedSize_ = size; }
    Vector2 screenSize() const;

    // The edges of the screen the UI keeps clear of (a phone's notch, rounded corners, the home
    // bar), in drawable pixels. By default the window's own (none on a desktop); insets set here
    // win (tests). The canvases are laid out on what is left.
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    void setSafeInsets(Insets insets) {
        forcedInsets_ = insets;
        insetsForced_ = true;
    }
    // The rectangle, in drawable pixels, the canvases are laid out on.
    Rect safeArea() const;

    // Pointers in drawable pixels; a press of an id that is already down lifts it first.
    void pointerDown(int id, Vector2 position);
    void pointerMove(int id, Vector2 position);
    void pointerUp(int id, Vector2 position);
    void scroll(Vector2 position, float notches);
    // Lets go of every pointer (the window lost the focus): each control sees its pointers lifted
    // elsewhere.
    void cancelPointers();
    int pointersDown() const { return static_cast<int>(pointers_.size()); }

    // The latest presses of any pointer (mouse or finger), oldest first, each with the object that
    // took it (nullptr: none), numbered from 1 in the order they came: whoever watches for presses
    // remembers the last number it saw.
    struct Press {
        uint64_t number = 0;
        int pointer = 0;
        Ref<Object> object;
    };
    static constexpr size_t kRecentPresses = 16;
    const std::vector<Press>& recentPresses() const { return recentPresses_; }
    uint64_t pressCount() const { return pressCount_; }

    // Layout, in drawable pixels, of any object on a canvas.
    Rect rectOf(const Object& o) const;
    float scaleOf(const Object& o) const;
    // The object that takes a pointer at this place: the topmost control or blocking graphic.
    Object* objectAt(Vector2 position) const;

private:
    struct Layout {
        Rect rect;
        float scale = 1.0f;
        bool portrait = false; // the canvas is taller than wide: objects take their portrait placement
    };
    struct Pointer {
        int id = 0;
        Vector2 position;
        Vector2 pressPosition;
        Vector2 delta;
        Ref<Component> press;
        Ref<Component> drag;
        bool dragging = false;
    };
    struct Finger {
        int64_t touch;
        int64_t finger;
        int id;
    };
    using Wants = bool (*)(const UiPointerTarget&);

    // What the UI uses of one object's components, found by their types once when the object
    // gets a component or loses one (a control is built or taken apart), not at every frame.
    struct Node {
        struct Part {
            Component* component;
            UiGraphic* graphic;             // or nullptr
            UiPointerTarget* target;        // or nullptr
            const UiSelectable* selectable; // or nullptr
            bool rect, list, canvas, group; // a UiRect, a ScrollList, a UiCanvas, a UiGroup
        };
        uint64_t version = 0;
        size_t count = 0;
        uint64_t usedAt = 0;
        // The object's UI components in component order; the others are left out.
        std::vector<Part> parts;

        const UiRect* rect() const;
        const ScrollList* list() const; // enabled only
        const UiCanvas* canvas() const; // enabled only
        const UiGroup* group() const;
    };

    const Node& node(const Object& o) const;
    // Forgets the nodes of objects not drawn or hit for a while (they may be gone).
    void forgetUnused();
    bool takesPointers(const Object& o) const;
    const UiCanvas* rootCanvasOf(const Object& o) const;
    void hook(World& world);
    void apply(const SDL_Event& e);
    int fingerPointer(int64_t touch, int64_t finger, bool press);

    Layout layoutOf(const Object& o) const;
    // `depth` counts from `o` up: each level keeps its list of sibling layouts for the next call.
    Layout layoutAt(const Object& o, size_t depth) const;
    // The layout of a root canvas on the safe area of a screen of this size.
    Layout rootLayout(const UiCanvas& canvas, Vector2 screen) const;
    void childLayouts(const Object& parent, const Layout& l, std::vector<Layout>& out) const;
    static void shrinkInto(Layout& l, const Rect& parent);
    // The hit test and the drawing walk the tree with one reused list of child layouts per depth.
    std::vector<Layout>& scratch(size_t depth) const;
    Object* hit(Object& o, const Layout& l, const Rect& clip, Vector2 p, size_t depth) const;
    // `alpha` is what the groups above `o` leave of its opacity.
    void drawObject(Object& o, const Layout& l, size_t depth, float alpha);
    void recordPress(int id, Object* under);
    // The root canvases to draw, in drawing order, into `out`.
    void canvasesInOrder(std::vector<UiCanvas*>& out) const;
    Component* nearest(Object* from, Wants wants) const;
    UiPointer eventFor(const Pointer& p, const Component& target) const;
    Pointer* find(int id);
    void lift(const Pointer& p, bool over);

    std::vector<UiCanvas*> canvases_;
    std::vector<Pointer> pointers_;
    std::vector<Press> recentPresses_;
    uint64_t pressCount_ = 0;
    std::vector<Finger> fingers_;
    int nextFinger_ = 1;
    Vector2 forcedSize_;
    Vector2 windowSize_;
    Vector2 drawnSize_;
    Insets windowInsets_;
    Insets forcedInsets_;
    bool insetsForced_ = false;
    bool listening_ = false;
    Renderer* renderer_ = nullptr;
    UiPainter painter_;
    mutable std::vector<std::vector<Layout>> scratch_;
    mutable std::vector<UiCanvas*> canvasScratch_;
    mutable std::vector<UiCanvas*> hitCanvasScratch_;        // objectAt's
    mutable std::vector<std::vector<Layout>> layoutScratch_; // layoutOf's, by depth
    mutable std::vector<const UiRect*> itemRectScratch_;
    mutable std::vector<Rect> itemScratch_;
    mutable std::unordered_map<const Object*, Node> nodes_;
    mutable uint64_t uses_ = 0;
    uint64_t lastForget_ = 0;
    PendingEvents events_;
};

} // namespace engine
