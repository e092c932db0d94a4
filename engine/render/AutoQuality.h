#pragma once
// The choice behind auto quality: from the cost of each drawn frame it picks a step of quality,
// 0 the best, kSteps - 1 the cheapest, that keeps frames inside the budget.
//
// It starts at the best step and judges the first few frames there at once (a quick probe), so a
// machine that cannot afford it steps down within a dozen frames, one step at a time. Once
// settled it judges longer stretches. It steps back up only with room to spare: when the frames
// at the step above, as measured when it left that step, would still take well under the budget
// now, and not before a hold of some seconds after the last change; each step up that has to be
// taken back doubles that hold. So the quality does not swing between two steps.
//
// Plain logic, fed frame times: the renderer measures them (from the start of drawing until the
// GPU has finished the frame).
#include <array>
#include <vector>

namespace engine {

class AutoQuality {
public:
    static constexpr int kSteps = 3;

    struct Tuning {
        // What a frame may take, in milliseconds.
        double budgetMs = 1000.0 / 60.0;
        // A stretch whose median is over this share of the budget steps down; the rest of the
        // budget is the game's own work and the spread of frame times around their median.
        double stepDownAbove = 0.8;
        // A step up must be predicted to take under this share of the budget (0: never step up,
        // for frame times that cannot show spare room, such as intervals paced by the display).
        double stepUpBelow = 0.6;
        // Frames left out after a start, a step or a gap (shaders, first uploads).
        int settleFrames = 2;
        // Frames judged by their median: the first stretch at a step, and the later ones.
        int probeFrames = 6;
        int steadyFrames = 30;
        // Judged frames after a change before a step up is considered; doubled by each step up
        // that had to be taken back.
        int holdFrames = 600;
    };

    AutoQuality() : AutoQuality(Tuning{}) {}
    explicit AutoQuality(const Tuning& tuning);

    // Back to the best step, as at a start, forgetting what was measured.
    void reset();
    // One drawn frame's cost in milliseconds. True when the step changed with it.
    bool frame(double ms);
    // Frames stopped for a while (a load, a pause): the next ones settle again before they count.
    void interrupt();

    int step() const { return step_; }
    // The median of the last stretch judged (0 before the first).
    double lastMedian() const { return lastMedian_; }
    const Tuning& tuning() const { return tuning_; }

private:
    bool judge(double median);
    void change(int step);

    Tuning tuning_;
    int step_ = 0;
    int settle_ = 0;
    bool probing_ = true;
    // The step the last change came from (-1: none), for what a change measured.
    int cameFrom_ = -1;
    int hold_ = 0;
    int holdScale_ = 1;
    double lastMedian_ = 0;
    // The median at each step when it was last judged, and how much dearer each step was than
    // the next cheaper one when the quality stepped between them (negative: not known).
    std::array<double, kSteps> cost_{};
    std::array<double, kSteps> extraOverNext_{};
    std::vector<double> samples_;
};

} // namespace engine
