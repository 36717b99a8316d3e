#pragma once
// The frame order of a flip-book animation: which numbered picture each timer tick
// shows, forwards, with or without a round trip, looping or stopping at the end.
#include <cstdint>
#include <optional>

namespace SkinUI {

class FrameSequence {
public:
    int32_t count = 0;
    bool loop = true;
    bool roundTrip = false;

    // The picture this tick shows, or nothing when the sequence has ended (the caller
    // stops its timer; Restart runs it again).
    std::optional<int32_t> Tick();
    // Back to the first picture; the direction stays as it was.
    void Restart() noexcept { frame_ = 0; }

    int32_t NextFrame() const noexcept { return frame_; }
    bool MovingForward() const noexcept { return forward_; }

private:
    int32_t frame_ = 0;
    bool forward_ = true;
};

}  // namespace SkinUI
