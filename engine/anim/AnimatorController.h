#pragma once
// An animator controller asset: float parameters with defaults and layers of states. Each state
// plays procedural motion over its normalised time (0 at its start, 1 at its end): curves that pose
// named descendants of the animator's object and curves that write parameters, animation events
// that call a method by name at a point of the clip, entry and exit hooks by class name, and
// transitions on parameter conditions and exit time. docs/animation.md describes the file.
#include "engine/core/Vector3.h"
#include "engine/reflect/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

class AnimatorController : public Asset {
public:
    // More loops than this in one advance fire the events of the first loops only (a far too high
    // speed must not stall the frame).
    static constexpr int kMaxLoopsPerAdvance = 64;

    enum class Interpolation { Step, Linear, Smooth };
    enum class Comparison { Greater, Less };

    struct Parameter {
        std::string name;
        float value = 0.0f; // the default
        void describe(Fields& f);
    };

    struct FloatKey {
        float t = 0.0f;
        float v = 0.0f;
        void describe(Fields& f);
    };
    struct VectorKey {
        float t = 0.0f;
        Vector3 v;
        void describe(Fields& f);
    };

    // Poses one descendant: local rotation as Euler angles in degrees and/or local position.
    struct Track {
        std::string target; // path below the animator's object ("Wing_L/Outer"); "" is the object itself
        std::vector<VectorKey> rotation;
        std::vector<VectorKey> position;
        std::string interpolation = "smooth";
        Interpolation mode = Interpolation::Smooth;
        void describe(Fields& f);
    };

    // Writes a parameter from the clip ("NormalizedForce" from the wing beat).
    struct ParameterCurve {
        std::string parameter;
        std::vector<FloatKey> keys;
        std::string interpolation = "smooth";
        Interpolation mode = Interpolation::Smooth;
        int parameterIndex = -1;
        void describe(Fields& f);
    };

    // Calls `method` on the components of the animator's object each time the clip passes `time`.
    struct Event {
        float time = 0.0f; // normalised
        std::string method;
        void describe(Fields& f);
    };

    struct Condition {
        std::string parameter;
        std::string mode = "Greater"; // "Greater" or "Less", strictly
        float threshold = 0.0f;
        Comparison comparison = Comparison::Greater;
        int parameterIndex = -1;
        void describe(Fields& f);
    };

    struct Transition {
        std::string to;
        std::vector<Condition> conditions; // all must hold
        // Normalised time of the source state, counted over its loops (1: the end of the first
        // pass), from which on the transition may be taken; negative: no exit time.
        float exitTime = -1.0f;
        float duration = 0.0f; // cross-fade, seconds
        int targetIndex = -1;
        void describe(Fields& f);
    };

    struct State {
        std::string name;
        float length = 1.0f; // seconds of one pass at speed 1
        bool loop = true;
        // Playback rate = speed × the value of `speedParameter` when one is named.
        float speed = 1.0f;
        std::string speedParameter;
        std::vector<Track> tracks;
        std::vector<ParameterCurve> curves;
        std::vector<Event> events; // sorted by time once loaded
        std::vector<std::string> hooks;
        std::vector<Transition> transitions; // tested in order; the first that holds is taken
        int speedParameterIndex = -1;
        void describe(Fields& f);
    };

    struct Layer {
        std::string name;
        std::string entry; // the state entered first; the first state when empty
        std::vector<State> states;
        // Tested before the current state's own transitions, never towards the current state.
        std::vector<Transition> anyState;
        int entryIndex = 0;
        void describe(Fields& f);
    };

    std::vector<Parameter> parameters;
    std::vector<Layer> layers;

    void describe(Fields& f) override;
    // Resolves names to indices and checks the data; throws SceneError naming the asset on a fault.
    void loaded() override;

    int parameterIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
};

} // namespace engine
