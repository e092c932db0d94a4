/*
 * Runs the UI of a world: it lays out the objects of the canvases, routes mouse, finger and wheel
 * input to controls, and draws as a pass of the renderer. Platform events are kept as they arrive
 * and applied in frameBegin, where a press looks up the object under it and then the nearest
 * willing control on it or its parents. Hit tests and drawing walk the same tree with the same
 * layout code, one from the front, the other from the back. Layouts are worked out afresh when
 * asked for; nodes_ keeps which roles an object's components play.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/WindowPixels.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiPointerTarget.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSelectable.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

constexpr Vector2 kFallbackScreen{1920.0f, 1080.0f};

bool usable(const Component& c) {
    return c.enabled() && !c.isDestroyed();
}

// UiPointerTarget is a separate base beside Component, so the cast has to go across at run time; a
// component that takes no pointers gives null.
UiPointerTarget* asTarget(Component* c) {
    return c ? dynamic_cast<UiPointerTarget*>(c) : nullptr;
}

// These three wrap the virtual questions as plain functions, so that nearest() can be handed the
// one to ask.
bool wantsPress(const UiPointerTarget& t) {
    return t.wantsPress();
}
bool wantsDrag(const UiPointerTarget& t) {
    return t.wantsDrag();
}
bool wantsScroll(const UiPointerTarget& t) {
    return t.wantsScroll();
}

// Nodes not used for this many drawn frames are forgotten.
constexpr uint64_t kForgetAfter = 600;

} // namespace

UiSystem::UiSystem() = default;

// Placement does not depend on the enabled flag: a disabled UiRect still places its object,
// whereas a disabled list or canvas counts as none. The static_cast relies on the flag that node()
// set from a dynamic_cast.
const UiRect* UiSystem::Node::rect() const {
    for (const Part& p : parts)
        if (p.rect && !p.component->isDestroyed()) return static_cast<const UiRect*>(p.component);
    return nullptr;
}

// The first list not destroyed decides: if it is disabled the answer is null, even with another
// one after it.
const ScrollList* UiSystem::Node::list() const {
    for (const Part& p : parts)
        if (p.list && !p.component->isDestroyed())
            return p.component->enabled() ? static_cast<const ScrollList*>(p.component) : nullptr;
    return nullptr;
}

const UiCanvas* UiSystem::Node::canvas() const {
    for (const Part& p : parts)
        if (p.canvas && !p.component->isDestroyed())
            return p.component->enabled() ? static_cast<const UiCanvas*>(p.component) : nullptr;
    return nullptr;
}

// Returned even when disabled; drawObject checks that before it uses the alpha.
const UiGroup* UiSystem::Node::group() const {
    for (const Part& p : parts)
        if (p.group && !p.component->isDestroyed()) return static_cast<const UiGroup*>(p.component);
    return nullptr;
}

const UiSystem::Node& UiSystem::node(const Object& o) const {
    Node& n = nodes_[&o];
    n.usedAt = uses_;
    const auto& components = o.components();
    // The count is compared with the object's whole component list, not with `parts`, which leaves
    // out components that have no UI role.
    if (n.version == o.componentsVersion() && n.count == components.size()) return n;
    // The object's components changed: their types are looked at once, here.
    n.version = o.componentsVersion();
    n.count = components.size();
    n.parts.clear();
    for (const auto& c : components) {
        Node::Part p{c.get(),
                     dynamic_cast<UiGraphic*>(c.get()),
                     dynamic_cast<UiPointerTarget*>(c.get()),
                     dynamic_cast<const UiSelectable*>(c.get()),
                     dynamic_cast<const UiRect*>(c.get()) != nullptr,
                     dynamic_cast<const ScrollList*>(c.get()) != nullptr,
                     dynamic_cast<const UiCanvas*>(c.get()) != nullptr,
                     dynamic_cast<const UiGroup*>(c.get()) != nullptr};
        if (p.graphic || p.target || p.selectable || p.rect || p.list || p.canvas || p.group)
            n.parts.push_back(p);
    }
    return n;
}

// Called from draw() before any node is looked up there, so no entry goes while drawObject holds a
// reference to it. With sweeps at 600 and 1200, a node last used at 599 goes in the second; one
// used at 600 is exactly 600 old then and stays until the next.
void UiSystem::forgetUnused() {
    if (uses_ - lastForget_ < kForgetAfter) return;
    lastForget_ = uses_;
    std::erase_if(nodes_, [this](const auto& entry) { return uses_ - entry.second.usedAt > kForgetAfter; });
}

// Whether pointers stop at this object: it has a control, or a graphic that blocks them.
bool UiSystem::takesPointers(const Object& o) const {
    for (const Node::Part& p : node(o).parts) {
        if (!usable(*p.component)) continue;
        // wantsPress is not asked here: a control that cannot be used now still stops the pointer
        // from reaching what lies behind it.
        if (p.target) return true;
        if (p.graphic && p.graphic->blocksPointers()) return true;
    }
    return false;
}

// A canvas inside another canvas's objects is a part of the outer one: it is laid out and drawn
// as an ordinary object there.
const UiCanvas* UiSystem::rootCanvasOf(const Object& o) const {
    const UiCanvas* c = node(o).canvas();
    if (!c) return nullptr;
    // canvas() gives null for a disabled canvas, so an enabled one below it becomes a root of its
    // own.
    for (const Object* p = o.parent(); p; p = p->parent())
        if (node(*p).canvas()) return nullptr;
    return c;
}

// The systems of a world go together at its end: the event pump and the renderer may be gone
// already, and neither calls this UI again, so nothing is taken off them here.
UiSystem::~UiSystem() {
    // Canvases leave when disabled, and a world's objects go before its systems: one still here
    // would keep drawing through a UI that is gone.
    ZV_ASSERT(canvases_.empty(), "a UI canvas outlived the UI system it was drawn by");
}

UiSystem& UiSystem::of(World& world) {
    UiSystem& ui = world.system<UiSystem>();
    ui.hook(world);
    return ui;
}

// Runs on each of(), frameBegin and render, so the listener is added once, a renderer that appears
// later or is replaced still gets the UI pass, and the window's size and insets stay current.
void UiSystem::hook(World& world) {
    if (!listening_) {
        listening_ = true;
        world.system<PlatformEvents>().addListener(this);
    }
    if (Renderer* r = world.findSystem<Renderer>(); r && r != renderer_) {
        renderer_ = r;
        r->addUiPass(this);
    }
    // Cleared first: without a window, or with a headless one, the zero size makes screenSize()
    // move on to its next source.
    windowSize_ = {};
    windowInsets_ = {};
    if (auto* events = world.findSystem<PlatformEvents>())
        if (Window* w = events->window(); w && !w->headless()) {
            windowSize_ = {static_cast<float>(w->drawableWidth()), static_cast<float>(w->drawableHeight())};
            const Window::Insets in = w->safeInsets();
            windowInsets_ = {in.left, in.top, in.right, in.bottom};
        }
}

UiSystem::Rect UiSystem::safeArea() const {
    // Each side is limited to a quarter by itself, so a left inset of 600 on a screen 1920 wide
    // counts as 480, and at least 960 remain between left and right.
    const Vector2 screen = screenSize();
    const Insets& in = insetsForced_ ? forcedInsets_ : windowInsets_;
    // Insets that would leave less than half the screen are not believed.
    const float left = std::clamp(in.left, 0.0f, screen.x * 0.25f);
    const float right = std::clamp(in.right, 0.0f, screen.x * 0.25f);
    const float top = std::clamp(in.top, 0.0f, screen.y * 0.25f);
    const float bottom = std::clamp(in.bottom, 0.0f, screen.y * 0.25f);
    return {left, top, screen.x - left - right, screen.y - top - bottom};
}

UiSystem::Layout UiSystem::rootLayout(const UiCanvas& canvas, Vector2 screen) const {
    Rect area{0, 0, screen.x, screen.y};
    // The insets belong to the real screen; a picture drawn at another size uses its whole area.
    // Scale and orientation then follow the area that is left, not the full screen.
    if (screen == screenSize()) area = safeArea();
    const Vector2 size{area.width, area.height};
    return {area, canvas.scaleFor(size), canvas.portraitFor(size)};
}

// Sources in falling priority: a forced size, the window's, the size last drawn, then a fixed one,
// so that layout has a usable size even before the first frame.
Vector2 UiSystem::screenSize() const {
    if (forcedSize_.x > 0 && forcedSize_.y > 0) return forcedSize_;
    if (windowSize_.x > 0 && windowSize_.y > 0) return windowSize_;
    if (drawnSize_.x > 0 && drawnSize_.y > 0) return drawnSize_;
    return kFallbackScreen;
}

void UiSystem::add(UiCanvas* canvas) {
    // A canvas added twice is still listed once, and so drawn once.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::remove(UiCanvas* canvas) {
    std::erase(canvases_, canvas);
}

// Fills `out` from back to front. Equal orders keep the sequence in which the canvases were added:
// orders 5, 0, 5 come out as the second, the first, the third. Nested canvases are left out
// because their outer canvas draws them.
void UiSystem::canvasesInOrder(std::vector<UiCanvas*>& out) const {
    out.clear();
    for (UiCanvas* c : canvases_)
        if (c->isActiveAndEnabled() && rootCanvasOf(*c->object()) == c) out.push_back(c);
    // Stable without the buffer std::stable_sort would allocate: the canvases are few.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j)
            std::swap(out[j], out[j - 1]);
}

// ---- Events ----

void UiSystem::onPlatformEvent(const SDL_Event& event) {
    // Nothing is handled yet: handlers run from frameBegin, at a fixed point of the frame.
    events_.keep(event);
}

void UiSystem::frameBegin(World& world) {
    // Must come before the events: finger positions are turned into pixels with the screen size
    // that this refreshes.
    hook(world);
    events_.drain([this](const SDL_Event& e) { apply(e); });
}

void UiSystem::render(World& world) {
    // Draws nothing; it picks up a renderer or window size that changed since frameBegin. The
    // drawing is done in draw().
    hook(world);
}

// Gives a finger the same pointer number from press to lift. An unknown finger gets a number only
// on a press; otherwise the result is -1.
int UiSystem::fingerPointer(int64_t touch, int64_t finger, bool press) {
    for (const Finger& f : fingers_)
        if (f.touch == touch && f.finger == finger) return f.id;
    if (!press) return -1;
    const int id = nextFinger_;
    // Wraps to 1 and not to 0, which is the mouse's number.
    nextFinger_ = nextFinger_ == INT32_MAX ? 1 : nextFinger_ + 1;
    fingers_.push_back({touch, finger, id});
    return id;
}

void UiSystem::apply(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive a second time as mouse events; the finger events carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        const Vector2 p = WindowPixels::fromWindow(e.button.windowID, static_cast<float>(e.button.x),
                                                   static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN)
            pointerDown(kMousePointer, p);
        else
            pointerUp(kMousePointer, p);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointerMove(kMousePointer, WindowPixels::fromWindow(e.motion.windowID, static_cast<float>(e.motion.x),
                                                            static_cast<float>(e.motion.y)));
        break;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        const Vector2 p = WindowPixels::fromWindow(e.wheel.windowID, static_cast<float>(e.wheel.mouseX),
                                                   static_cast<float>(e.wheel.mouseY));
        // SDL reports the opposite sign for a flipped wheel, so -1 turns it back. preciseY keeps
        // the fractions of a notch that smooth wheels and trackpads send.
        scroll(p, (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) * e.wheel.preciseY);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Mouse clicks may come back as touches; the mouse events carry them.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        const Vector2 screen = screenSize();
        // Finger positions come as fractions of the window: 0.5 across a screen 1920 wide is pixel
        // 960. The full screen is used, not the safe area.
        const Vector2 p{e.tfinger.x * screen.x, e.tfinger.y * screen.y};
        const int id = fingerPointer(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        // A move or lift whose press is not on record, for instance after the focus was lost in
        // mid-touch.
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) {
            pointerDown(id, p);
        } else if (e.type == SDL_FINGERMOTION) {
            pointerMove(id, p);
        } else {
            std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
            pointerUp(id, p);
        }
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) break;
        // The lifts may never arrive without the focus, so all holds end now, without a click.
        // Forgetting the fingers makes their later moves count as unknown.
        cancelPointers();
        fingers_.clear();
        break;
    default:
        break;
    }
}

// ---- Pointers ----

UiSystem::Pointer* UiSystem::find(int id) {
    // The result points into pointers_ and holds only until that list changes, which a control's
    // handler can bring about.
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Goes from the object up through its parents, and within an object in component order. A control
// that says no is passed over, so a press on a slider that is not interactable can reach a control
// around it. Null in gives null out.
Component* UiSystem::nearest(Object* from, Wants wants) const {
    for (Object* o = from; o; o = o->parent())
        for (const Node::Part& p : node(*o).parts)
            if (p.target && usable(*p.component) && wants(*p.target)) return p.component;
    return nullptr;
}

UiPointer UiSystem::eventFor(const Pointer& p, const Component& target) const {
    UiPointer e;
    e.id = p.id;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.delta = p.delta;
    if (const Object* o = target.object()) {
        // Laid out at the moment of the event, so a control that has moved since the press gets
        // its present rectangle.
        const Layout l = layoutOf(*o);
        e.rect = l.rect;
        e.scale = l.scale;
    }
    return e;
}

void UiSystem::pointerDown(int id, Vector2 position) {
    // A second press without a lift between ends the first hold, which keeps one entry per pointer
    // number.
    if (find(id)) pointerUp(id, position);
    Pointer p;
    p.id = id;
    p.position = p.pressPosition = position;
    Object* under = objectAt(position);
    // Recorded even with nothing under the pointer, since TouchControls wakes on a touch anywhere.
    recordPress(id, under);
    Component* press = nearest(under, wantsPress);
    Component* drag = nearest(under, wantsDrag);
    p.press = press;
    p.drag = drag;
    // A control that takes both press and drag, such as a slider, follows the first move at once;
    // the distance threshold is for a drag that would take the pointer from another control.
    p.dragging = drag && drag == press;
    // Listed before the handler runs, so that a handler which ends all holds finds this one too.
    // The event is built from the local copy.
    pointers_.push_back(p);
    if (UiPointerTarget* t = asTarget(press)) t->pointerDown(eventFor(p, *press));
}

void UiSystem::recordPress(int id, Object* under) {
    // Numbers begin after the previous count and only grow, so a reader can remember the last one
    // it saw and skip older entries. The list is short and drops its oldest entry when full.
    ++pressCount_;
    if (recentPresses_.size() >= kRecentPresses) recentPresses_.erase(recentPresses_.begin());
    recentPresses_.push_back({pressCount_, id, under});
}

void UiSystem::pointerMove(int id, Vector2 position) {
    Pointer* p = find(id);
    if (!p) return; // the mouse moving with no button held
    p->delta = position - p->position;
    p->position = position;
    Component* drag = p->drag.get();
    if (!p->dragging && drag && drag->object()) {
        // Scaled so that the distance feels the same on each screen: at scale 2 it is twice as
        // many pixels. It is measured from the press, so many small moves add up.
        const float threshold = kDragThreshold * scaleOf(*drag->object());
        if ((position - p->pressPosition).length() >= threshold) {
            p->dragging = true;
            Component* press = p->press.get();
            if (press && press != drag) {
                // The drag takes the pointer over: the press ends without a click.
                p->press.reset();
                // The handler may change pointers_, so it is given a copy, and the entry is looked
                // up again afterwards. The press handle is already cleared, so the later lift does
                // not end the press a second time.
                const Pointer copy = *p;
                asTarget(press)->pointerUp(eventFor(copy, *press), false);
                p = find(id);
                if (!p) return;
            }
        }
    }
    // The handle is read anew, because the pointerUp above may have run code that removed the
    // control.
    if (p->dragging)
        if (Component* d = p->drag.get()) asTarget(d)->pointerDrag(eventFor(*p, *d));
}

void UiSystem::lift(const Pointer& p, bool overPress) {
    Component* press = p.press.get();
    // A drag target hears of the lift only if dragging had begun, and `over` is false for it
    // because it never had the press.
    Component* drag = p.dragging ? p.drag.get() : nullptr;
    if (UiPointerTarget* t = asTarget(press)) t->pointerUp(eventFor(p, *press), overPress);
    if (drag && drag != press)
        if (UiPointerTarget* t = asTarget(drag)) t->pointerUp(eventFor(p, *drag), false);
}

void UiSystem::pointerUp(int id, Vector2 position) {
    Pointer* found = find(id);
    if (!found) return;
    Pointer p = *found;
    // Removed before any handler runs, so a handler that cancels the pointers cannot lift this one
    // again.
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    p.delta = position - p.position;
    p.position = position;
    Component* press = p.press.get();
    // The same search as on the press, so lifting over a label inside the button still counts as
    // over the button. After a drag took over, press is null and this is false.
    const bool over = press && nearest(objectAt(position), wantsPress) == press;
    lift(p, over);
}

void UiSystem::cancelPointers() {
    // The list is emptied before the handlers are called, so that none of these holds can be ended
    // twice.
    const std::vector<Pointer> held = std::move(pointers_);
    pointers_.clear();
    for (const Pointer& p : held)
        lift(p, false);
}

void UiSystem::scroll(Vector2 position, float notches) {
    Component* c = nearest(objectAt(position), wantsScroll);
    if (!c) return;
    // The wheel needs no held button, so it gets a passing pointer that never enters pointers_;
    // its delta stays zero.
    Pointer p;
    p.id = kMousePointer;
    p.position = p.pressPosition = position;
    asTarget(c)->scrolled(eventFor(p, *c), notches);
}

// ---- Layout ----

void UiSystem::childLayouts(const Object& parent, const Layout& l, std::vector<Layout>& out) const {
    const auto& children = parent.children();
    // Each child starts with the parent's layout, so one without a UiRect fills its parent.
    out.assign(children.size(), Layout{l.rect, l.scale, l.portrait});
    // A list decides the places itself: of a child's UiRect only what layoutItems reads counts,
    // and anchors and shrinkToFit are not applied here.
    if (const ScrollList* list = node(parent).list()) {
        itemRectScratch_.clear();
        for (const Object* child : children)
            itemRectScratch_.push_back(node(*child).rect());
        list->layoutItems(l.rect, l.scale, itemRectScratch_, itemScratch_);
        for (size_t i = 0; i < children.size(); ++i)
            out[i].rect = itemScratch_[i];
        return;
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (const UiRect* r = node(*children[i]).rect()) {
            out[i].rect = r->place(l.rect, l.scale, l.portrait);
            if (r->shrinkToFit) shrinkInto(out[i], l.rect);
        }
}

// A rectangle larger than `parent` shrinks about its centre, with the scale of what it holds, until
// it fits; then it moves inside.
void UiSystem::shrinkInto(Layout& l, const Rect& parent) {
    Rect& r = l.rect;
    if (r.width <= 0 || r.height <= 0 || parent.width <= 0 || parent.height <= 0) return;
    // A card 400 x 200 at (-50, 200) in a parent 300 x 600 at the origin gives 0.75: it becomes
    // 300 x 150 about the centre (150, 300), so it lands at (0, 225), and its scale drops to 0.75
    // of what it was.
    const float f = std::min({1.0f, parent.width / r.width, parent.height / r.height});
    if (f < 1.0f) {
        const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
        r.width *= f;
        r.height *= f;
        r.x = cx - r.width * 0.5f;
        r.y = cy - r.height * 0.5f;
        l.scale *= f;
    }
    // The inner max keeps the upper bound from falling below the lower one when rounding leaves
    // the rectangle a hair too wide; std::clamp requires them in order.
    r.x = std::clamp(r.x, parent.x, std::max(parent.x, parent.x + parent.width - r.width));
    r.y = std::clamp(r.y, parent.y, std::max(parent.y, parent.y + parent.height - r.height));
}

UiSystem::Layout UiSystem::layoutOf(const Object& o) const {
    return layoutAt(o, 0);
}

// Climbs to the root canvas, then places one level at a time on the way back. An object with no
// canvas above it is measured from the full screen at scale 1. Each depth has its own list, so the
// levels do not overwrite one another.
UiSystem::Layout UiSystem::layoutAt(const Object& o, size_t depth) const {
    const Vector2 screen = screenSize();
    if (const UiCanvas* canvas = rootCanvasOf(o)) return rootLayout(*canvas, screen);
    if (!o.parent()) return {{0, 0, screen.x, screen.y}, 1.0f};
    const Layout parent = layoutAt(*o.parent(), depth + 1);
    // Taken after the levels above are done with the list of lists (which may have grown).
    if (layoutScratch_.size() <= depth) layoutScratch_.resize(depth + 1);
    std::vector<Layout>& siblings = layoutScratch_[depth];
    // All siblings are placed, not just this object, because in a scroll list a child's place
    // depends on those before it.
    childLayouts(*o.parent(), parent, siblings);
    const auto& children = o.parent()->children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == &o) return siblings[i];
    return parent;
}

UiSystem::Rect UiSystem::rectOf(const Object& o) const {
    return layoutOf(o).rect;
}
float UiSystem::scaleOf(const Object& o) const {
    return layoutOf(o).scale;
}

// One list per tree depth, reused between walks. A deeper call may resize scratch_, so callers
// index it again after each recursion and do not hold the reference.
std::vector<UiSystem::Layout>& UiSystem::scratch(size_t depth) const {
    if (scratch_.size() <= depth) scratch_.resize(depth + 1);
    return scratch_[depth];
}

// Returns the frontmost object that stops pointers at `p`. Children are asked before their parent
// and last to first, the reverse of drawing. Opacity plays no part.
Object* UiSystem::hit(Object& o, const Layout& l, const Rect& clip, Vector2 p, size_t depth) const {
    if (!o.activeSelf() || o.isDestroyed()) return nullptr;
    // Only a list narrows the clip. Elsewhere a child that stands out of its parent can still be
    // hit.
    const Rect inner = node(o).list() ? Rect::intersect(clip, l.rect) : clip;
    childLayouts(o, l, scratch(depth));
    for (size_t i = o.children().size(); i-- > 0;)
        if (Object* h = hit(*o.children()[i], Layout(scratch(depth)[i]), inner, p, depth + 1)) return h;
    if (clip.contains(p) && l.rect.contains(p) && takesPointers(o)) return &o;
    return nullptr;
}

Object* UiSystem::objectAt(Vector2 position) const {
    const Vector2 screen = screenSize();
    const Rect full{0, 0, screen.x, screen.y};
    // A list separate from the one draw() loops over, so a lookup made while drawing does not
    // disturb that loop.
    std::vector<UiCanvas*>& canvases = hitCanvasScratch_;
    canvasesInOrder(canvases);
    for (size_t i = canvases.size(); i-- > 0;) {
        Object& root = *canvases[i]->object();
        if (Object* h = hit(root, rootLayout(*canvases[i], screen), full, position, 0)) return h;
    }
    return nullptr;
}

// ---- Drawing ----

void UiSystem::draw(Renderer2D& r) {
    // Counted up first, so that nodes used in this frame carry its number and are not swept.
    ++uses_;
    forgetUnused();
    drawnSize_ = r.size();
    painter_.begin(r);
    canvasesInOrder(canvasScratch_);
    for (UiCanvas* canvas : canvasScratch_)
        drawObject(*canvas->object(), rootLayout(*canvas, drawnSize_), 0, 1.0f);
}

void UiSystem::drawObject(Object& o, const Layout& l, size_t depth, float alpha) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    const Node& n = node(o);
    // Nested groups multiply: 0.5 inside 0.5 draws at 0.25. A disabled group changes nothing.
    if (const UiGroup* g = n.group(); g && usable(*g)) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    // Faded out altogether: nothing below is drawn (it still takes pointers).
    if (alpha <= 0.0f) return;
    Color tint = Color::white();
    // The first usable control sets the tint for the graphics of this object alone; children
    // receive only the alpha.
    for (const Node::Part& p : n.parts)
        if (p.selectable && usable(*p.component)) {
            tint = p.selectable->tint();
            break;
        }
    tint.a *= alpha;
    for (const Node::Part& p : n.parts)
        if (p.graphic && usable(*p.component)) p.graphic->draw(painter_, l.rect, l.scale, tint);

    if (o.children().empty()) return;
    const bool clip = n.list() != nullptr;
    // Pushed after the object's own graphics, which are therefore not cut. No return lies between
    // here and popClip, so the two stay paired.
    if (clip) painter_.target().pushClip(l.rect);
    childLayouts(o, l, scratch(depth));
    // Deeper levels may grow the scratch lists: each child's layout is copied out first.
    for (size_t i = 0; i < o.children().size(); ++i)
        drawObject(*o.children()[i], Layout(scratch(depth)[i]), depth + 1, alpha);
    if (clip) painter_.target().popClip();
}

} // namespace engine
