#include "game/gameplay/raceScript.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/perchScript.h"

#include <array>
#include <cmath>

namespace game {

using Assets::Data::DB;
using Assets::Data::LevelModel;
using engine::Object;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The three races of a level: their object's name, their flag in the level's progress, points.
struct RaceKind {
    std::string_view name;
    bool LevelModel::*flag;
    int points;
};
constexpr std::array<RaceKind, 3> kRaces{{
    {"BlueRace", &LevelModel::BlueRace, 500},
    {"YellowRace", &LevelModel::YellowRace, 1000},
    {"PurpleRace", &LevelModel::PurpleRace, 2000},
}};

const RaceKind* kindOf(std::string_view name) {
    for (const RaceKind& k : kRaces)
        if (k.name == name) return &k;
    return nullptr;
}

// Turns `ring` so that its forward axis points at `at` (world up as up), then a quarter turn about
// its own x axis, so that its up axis points at `at`.
void face(Object& ring, const Object& at) {
    const Vector3 d = at.position() - ring.position();
    if (d.sqrLength() < 1e-12f) return;
    const Quaternion world =
        Quaternion::lookRotation(d, Vector3::up()) * Quaternion::angleAxis(90.0f, Vector3::right());
    // Kept as angles in thousandths of a degree (well below what the eye sees): the level's scene
    // file then states the rotation exactly, and loads to the same ring.
    const Object* parent = ring.parent();
    const Quaternion local = parent ? parent->rotation().inverse() * world : world;
    const Vector3 e = local.eulerAngles();
    auto thousandths = [](float deg) { return std::round(deg * 1000.0f) / 1000.0f; };
    ring.setLocalRotation(Quaternion::euler(thousandths(e.x), thousandths(e.y), thousandths(e.z)));
}

} // namespace

void raceScript::describe(engine::Fields& f) {
    f.field("TimeAdded", TimeAdded);
    f.field("TimeToFinish", TimeToFinish);
    f.field("racespots", racespots);
    f.field("ps", ps);
    f.field("asource", asource);
    f.field("win", win);
    f.field("tiktok", tiktok);
    f.field("over", over);
    f.field("polereached", polereached);
    f.field("LookAT", LookAT);
    f.method("PoleReached", std::function<void(int)>([this](int i) { PoleReached(i); }));
    f.method("ResetRace", [this] { ResetRace(); });
    f.method("GameOver", [this] { GameOver(); });
    f.method("LookATIT", [this] { LookATIT(); });
}

int raceScript::pointsFor(std::string_view raceName) {
    const RaceKind* k = kindOf(raceName);
    return k ? k->points : 0;
}

bool raceScript::sound() const {
    return DB::sound;
}

engine::AudioSource* raceScript::source() const {
    return asource.get();
}

void raceScript::show(size_t ring, bool on) {
    if (ring >= racespots.size()) return;
    if (Object* r = racespots[ring].get()) r->setActive(on);
}

void raceScript::onStart() {
    tempTime = TimeToFinish;
    if (const RaceKind* k = kindOf(object()->name()); k && levelProgress().*(k->flag)) object()->destroy();
}

void raceScript::onFrame() {
    if (!started) return;
    tempTime -= time().deltaTime;
    engine::AudioSource* s = source();
    if (tempTime < 0.0f) {
        if (sound() && s) {
            s->stop();
            s->playOneShot(over);
        }
        started = false;
        ResetRace();
    } else if (tempTime < kRisingPitchSeconds && sound() && s) {
        s->setPitch((kRisingPitchSeconds - tempTime) / kRisingPitchSeconds + 1.0f);
    }
}

void raceScript::PoleReached(int i) {
    if (i < 0 || static_cast<size_t>(i) >= racespots.size()) {
        engine::Log::write("Race '", object()->name(), "' has no ring ", i);
        return;
    }
    engine::AudioSource* s = source();
    if (sound() && s) s->playOneShot(polereached);
    if (i == 0) {
        if (sound() && s) {
            s->setClip(tiktok);
            s->play();
        }
        started = true;
        tempTime = TimeToFinish;
    }
    const size_t ring = static_cast<size_t>(i);
    show(ring, false);
    perchScript* game = ps.get();
    if (ring + 1 < racespots.size()) {
        if (game) game->ArrowTarget = racespots[ring + 1];
        show(ring + 1, true);
        return;
    }
    // The last ring: the race is won. Its clock goes on until it passes zero.
    if (game) {
        game->ArrowTarget.reset();
        game->ResetArrow();
    }
    if (sound() && s) {
        s->stop();
        s->playOneShot(win);
    }
    finished = true;
    if (const RaceKind* k = kindOf(object()->name())) {
        levelProgress().*(k->flag) = true;
        if (game) game->AddXP(k->points);
    }
}

void raceScript::ResetRace() {
    if (finished) return;
    for (size_t r = 0; r < racespots.size(); ++r)
        show(r, false);
    show(0, true);
}

void raceScript::GameOver() {
    engine::AudioSource* s = source();
    if (!s) return;
    s->stop();
    ResetRace();
}

void raceScript::LookATIT() {
    const size_t n = racespots.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        Object* ring = racespots[i].get();
        const Object* next = racespots[i + 1].get();
        if (ring && next) face(*ring, *next);
    }
    // The ring at index 5 (the last of a race of six) faces the fifth ring. A shorter race turns
    // its last ring the same way towards the ring before it.
    const size_t last = n >= 6 ? 5 : n - 1;
    if (n >= 2) {
        Object* ring = racespots[last].get();
        const Object* before = racespots[last - 1].get();
        if (ring && before) face(*ring, *before);
    }
}

} // namespace game
