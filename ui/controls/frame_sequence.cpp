#include "ui/controls/frame_sequence.h"

namespace SkinUI {

std::optional<int32_t> FrameSequence::Tick() {
    // A round trip needs two pictures to turn between; with fewer it would count down
    // through negative numbers for ever, so it runs as a plain sequence.
    const bool turning = roundTrip && count >= 2;
    if (forward_ && frame_ > count - 1) {
        if (turning) {
            forward_ = false;
            frame_ = count - 2;
        } else {
            frame_ = 0;
            if (!loop) return std::nullopt;
        }
    }
    if (!forward_ && frame_ == 0) {
        if (turning) forward_ = true;
        frame_ = 0;
        if (!loop) return std::nullopt;
    }
    const int32_t shown = frame_;
    frame_ = forward_ ? shown + 1 : shown - 1;
    return shown;
}

}  // namespace SkinUI
