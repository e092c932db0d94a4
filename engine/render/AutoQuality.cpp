#include "engine/render/AutoQuality.h"

#include <algorithm>

namespace engine {

namespace {
// However often a step up has to be taken back, the hold before the next try stops growing here.
constexpr int kLongestHoldScale = 64;
} // namespace

AutoQuality::AutoQuality(const Tuning& tuning) : tuning_(tuning) {
    reset();
}

void AutoQuality::reset() {
    step_ = 0;
    settle_ = tuning_.settleFrames;
    probing_ = true;
    cameFrom_ = -1;
    hold_ = 0;
    holdScale_ = 1;
    lastMedian_ = 0;
    cost_.fill(-1.0);
    extraOverNext_.fill(-1.0);
    samples_.clear();
}

void AutoQuality::interrupt() {
    settle_ = tuning_.settleFrames;
    probing_ = true;
    cameFrom_ = -1;
    samples_.clear();
}

bool AutoQuality::frame(double ms) {
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    if (hold_ > 0) --hold_;
    samples_.push_back(ms);
    const size_t needed =
        static_cast<size_t>(std::max(1, probing_ ? tuning_.probeFrames : tuning_.steadyFrames));
    if (samples_.size() < needed) return false;
    auto middle = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
    std::nth_element(samples_.begin(), middle, samples_.end());
    const double median = *middle;
    samples_.clear();
    lastMedian_ = median;
    return judge(median);
}

bool AutoQuality::judge(double median) {
    const double downAbove = tuning_.budgetMs * tuning_.stepDownAbove;
    const bool over = median > downAbove;
    cost_[static_cast<size_t>(step_)] = median;
    if (probing_ && cameFrom_ >= 0) {
        if (cameFrom_ == step_ - 1) {
            // Came down one step: what the step above costs more than this one (never less than
            // nothing: a cheaper step that measured dearer was the noise of a shared machine).
            extraOverNext_[static_cast<size_t>(cameFrom_)] =
                std::max(0.0, cost_[static_cast<size_t>(cameFrom_)] - median);
        } else if (cameFrom_ > step_) {
            // Came up: taking it back makes the next try wait twice as long.
            holdScale_ = over ? std::min(kLongestHoldScale, holdScale_ * 2) : 1;
        }
    }
    probing_ = false;
    if (over && step_ < kSteps - 1) {
        change(step_ + 1);
        return true;
    }
    if (!over && step_ > 0 && hold_ == 0 && tuning_.stepUpBelow > 0) {
        const double extra = extraOverNext_[static_cast<size_t>(step_ - 1)];
        if (extra >= 0 && median + extra < tuning_.budgetMs * tuning_.stepUpBelow) {
            change(step_ - 1);
            return true;
        }
    }
    return false;
}

void AutoQuality::change(int step) {
    cameFrom_ = step_;
    step_ = step;
    settle_ = tuning_.settleFrames;
    probing_ = true;
    samples_.clear();
    hold_ = tuning_.holdFrames * holdScale_;
}

} // namespace engine
