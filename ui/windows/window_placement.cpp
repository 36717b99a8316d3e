#include "ui/windows/window_placement.h"

#include <algorithm>

namespace SkinUI {
namespace {

// One axis of the clamp: a start before the area moves to its start, otherwise an end
// past the area moves back to end there, but never so far that the start (where the
// caption is) leaves the area: a window larger than the area stays reachable.
int32_t ClampAxis(int32_t start, int32_t length, int32_t areaStart, int32_t areaEnd) {
    if (start < areaStart) return areaStart;
    if (int64_t{start} + length > areaEnd) return std::max<int32_t>(areaEnd - length, areaStart);
    return start;
}

}  // namespace

IntPoint CenteredPosition(const IntRect& reference, const IntRect& workArea, int32_t width, int32_t height) {
    // 64-bit sums: a reference rectangle near the coordinate limits must not wrap.
    const auto centre = [](int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) / 2); };
    const int32_t x = centre(reference.left, reference.right) - width / 2;
    const int32_t y = centre(reference.top, reference.bottom) - height / 2;
    return {ClampAxis(x, width, workArea.left, workArea.right), ClampAxis(y, height, workArea.top, workArea.bottom)};
}

FrameHit HitTestFrame(const FrameMetrics& frame, IntPoint point) {
    const IntRect& box = frame.sizeBox;
    if (!frame.maximised) {
        const bool left = point.x < box.left;
        const bool right = point.x >= frame.clientWidth - box.right;
        if (point.y < box.top) {
            return left ? FrameHit::TopLeft : right ? FrameHit::TopRight : FrameHit::Top;
        }
        if (point.y >= frame.clientHeight - box.bottom) {
            return left ? FrameHit::BottomLeft : right ? FrameHit::BottomRight : FrameHit::Bottom;
        }
        if (left) return FrameHit::Left;
        if (right) return FrameHit::Right;
    }
    const IntRect& caption = frame.caption;
    if (point.x >= caption.left && point.x < frame.clientWidth - caption.right && point.y >= caption.top &&
        point.y < caption.bottom) {
        return FrameHit::Caption;
    }
    return FrameHit::Client;
}

}  // namespace SkinUI
