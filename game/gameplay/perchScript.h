#pragma once
// The controller of one timed game in a level. When the level's scene starts it gathers the spots
// on the rooftops where messages and landing spots can go; RestartScene starts a game; every frame
// it turns the arrow, runs the clock down, shows time and score, offers extra time for an advert
// just before the end (once a game, at most every ten minutes) and ends the game when the time is
// up, freezing the bird and handing score and deliveries to the results screen 3 s later.
//
// It also runs the delivery loop: a batch of messages on random rooftop spots; touching one clears
// the batch and places a landing spot nearer or farther by the message's stars; coming to rest
// within 3.3 units of it delivers the message for extra seconds and points and a new batch.
//
// Messages and the landing spot are children of this component's object, which holds nothing
// else: the end of a game destroys all its children. The bird's standing state reports every
// landing to it, and the flight controls start its clock, through the flight model's listener.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "game/flight/FlightListener.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class AdPlacement;
class Object;
class Text;
} // namespace engine

namespace game {

class perchScript : public engine::ComponentOf<perchScript, FlightListener> {
public:
    // The advert placement that pays the extra time.
    static constexpr const char* kRewardPlacement = "ExtraTime";
    // A game's time on the clock, seconds.
    static constexpr float kGameSeconds = 90.0f;
    // Seconds a watched advert adds.
    static constexpr float kRewardSeconds = 20.0f;
    // The offer comes with less than this left.
    static constexpr float kOfferBelowSeconds = 1.0f;
    // At most one offer in this long (strictly more must have passed).
    static constexpr std::chrono::minutes kOfferInterval{10};
    // Messages in a batch.
    static constexpr int kBatchSize = 20;
    // A landing this close to the landing spot (or closer) delivers.
    static constexpr double kDeliveryDistance = 3.3;
    // Points for touching a message.
    static constexpr int kPickupPoints = 5;
    // How far above a scanned object's centre the roof search starts, and how far down it reaches.
    static constexpr float kRoofSearch = 20.0f;
    // Seconds before the pop-up, the extra-time text and the game are handed on.
    static constexpr float kPopupSeconds = 0.7f;
    static constexpr float kHandOffSeconds = 3.0f;

    // Templates of a message and of the landing-spot marker.
    engine::Ref<engine::Object> message;
    engine::Ref<engine::Object> Landing;
    // The direction arrow, and what it points at: the landing spot or a race's next ring.
    engine::Ref<engine::Object> Arrow;
    engine::Ref<engine::Object> ArrowTarget;
    // Groups of scenery whose direct children are scanned for rooftop spots.
    std::vector<engine::Ref<engine::Object>> parents;
    // Added to a spot when a message or a landing spot is placed there.
    engine::Vector3 PlacementOffset;
    // Candidate spots on the rooftops.
    std::vector<engine::Vector3> possiblePositions;
    // The time left, minutes and seconds ("01:30").
    engine::Ref<engine::Text> simTime;
    // "SCORE: " and the game's points.
    engine::Ref<engine::Text> scoreText;
    // Shown from the end of the game until the hand-off.
    engine::Ref<engine::Text> gameOverText;
    // True while the game clock runs: set by the first flap or stall press of a game (or by
    // GetStarted), cleared at the end of the game.
    bool started = false;
    // The game's points and deliveries.
    int XP = 0;
    int deliveries = 0;
    // Pop-ups for points ("+15") and for extra seconds ("+5 Seconds").
    engine::Ref<engine::Text> popupText;
    engine::Ref<engine::Text> timeText;
    // The bird (position, rotation, rigid body, bird controller) and the follow camera.
    engine::Ref<engine::Object> bird;
    engine::Ref<engine::Object> gameCam;
    // The results screen: a component that takes the hand-off (see ResultsScreen).
    engine::Ref<engine::Component> MenuScript;
    // The level's letters (ResLetters) and the sound player (PlayPickup, PlayDelivered,
    // PlayCheer), called by name.
    engine::Ref<engine::Component> lhs;
    engine::Ref<engine::Component> ss;
    // True once a rewarded advert has loaded; never cleared.
    bool adloaded = false;
    // Offers extra time for watching an advert.
    engine::Ref<engine::Object> RewardPanel;
    // The level's ring races, told of the end of the game (GameOver).
    std::vector<engine::Ref<engine::Component>> raceScripts;
    // A scanned object whose name contains one of these is a rooftop candidate.
    std::vector<std::string> NameContains;

    // Starts a new game.
    void RestartScene();
    // Removes messages and landing spot, ends the races.
    void GameOver();
    // The hand-off to the results screen, 3 s after the end.
    void CallMenuScript();
    // Adds points and shows "+" and the amount.
    void AddXP(int xp);
    void HidePopup();
    void HideTime();
    // Starts the game clock.
    void GetStarted() override;
    void SetArrowTarget(engine::Object* g);
    // Points the arrow back at the landing spot, or hides it.
    void ResetArrow();
    // The top surface within reach above a point, or (0, 0, 0).
    engine::Vector3 getTop(const engine::Vector3& p);
    // Advert events and the reward panel's controls.
    void RewardAdLoaded();
    void WatchAd();
    void RewardedTime();
    void DontWatchAd();

    // Places a new batch of up to `take` messages.
    void GenerateRandomMessages(int take);
    // Places the landing spot between the two distances of `pos`.
    void GenerateDestination(const engine::Vector3& pos, int mindistance, int maxdistance);
    // A message at `pos` with `stars` was touched.
    void PickedUp(const engine::Vector3& pos, int stars);
    // The bird came to rest at `p`: a delivery when it is close enough to the landing spot.
    void Landed(const engine::Vector3& p) override;
    void Delivered();

    // Letters and balloons (perchScript_collect.cpp): six different letters in one game spell
    // the word for 2000 points and complete the level's letters; a balloon pays 25 points.
    static constexpr const char* kWord = "ZORVEK";
    static constexpr size_t kWordLetters = 6;
    static constexpr int kWordPoints = 2000;
    static constexpr int kBalloonPoints = 25;
    void CollectLetter(const std::string& l);
    void BallonCollected();
    // The different letters taken in this game, in the order taken.
    const std::vector<std::string>& lettersTaken() const { return letters; }

    // Game time left, seconds.
    float timeLeft() const { return remainingGameTime; }
    // The star rating of the message being carried.
    int carriedStars() const { return tStars; }
    const std::vector<engine::Ref<engine::Object>>& messages() const { return currentMessages; }
    engine::Object* landingSpot() const;
    // True between RestartScene and the end of that game.
    bool inGame() const { return gameOn; }

    // The local date and time the ten-minute rule of the offer reads; tests may stand in a clock.
    static std::function<std::chrono::local_seconds()> localNow;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;

private:
    void scanScenery();
    void endOfGame();
    void offerExtraTime();
    void resumeGame();
    // The spots in a fresh uniformly random order.
    std::vector<engine::Vector3> shuffledSpots() const;
    void playSound(const char* operation);
    void destroyChildren();
    static void show(const engine::Ref<engine::Text>& t, bool on);
    static void setText(const engine::Ref<engine::Text>& t, std::string text);

    std::vector<engine::Ref<engine::Object>> currentMessages;
    // Messages of a picked-up batch, destroyed after the frame's physics steps.
    std::vector<engine::Ref<engine::Object>> pickedBatch;
    // The spots the scene itself lists, before any scan adds to them.
    std::vector<engine::Vector3> authoredPositions;
    engine::Ref<engine::Object> CurrentLanding;
    float remainingGameTime = 0.0f;
    int tStars = 0;
    engine::Vector3 birdstart, camstart;
    engine::Quaternion birdstartrot, camstartrot;
    // The start-up ran (at the first frame, or earlier for a game asked for before it).
    bool startedUp = false;
    bool adcalled = false;
    engine::AdPlacement* rewardAd = nullptr;
    bool landingGenerated = false;
    std::vector<std::string> letters;
    // A game has begun and not yet ended: a press outside one does not start the clock.
    bool gameOn = false;
};

} // namespace game
