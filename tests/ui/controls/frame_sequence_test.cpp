/*
 * Checks the order in which FrameSequence hands out picture numbers: each Tick returns the next
 * index, or nothing once a sequence that does not loop has ended. The fields count, loop and
 * roundTrip are set directly on a fresh object before its first Tick. Pictures turns a run of
 * ticks into text, so a whole order can be compared against one string. Restart is checked both
 * mid-run, where the direction is kept, and after the sequence has ended.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/controls/frame_sequence.h"

namespace {

using SkinUI::FrameSequence;

// The pictures of the first ticks, "|" where the sequence ended.
std::string Pictures(FrameSequence& sequence, int ticks) {
    std::string shown;
    for (int i = 0; i < ticks; ++i) {
        const auto picture = sequence.Tick();
        // An empty result ends the run at once and the remaining ticks are not taken, so "|"
        // appears only once: count 3 without loop gives "0 1 2 |" even when 7 ticks are asked for.
        if (!picture) return shown + "|";
        shown += std::to_string(*picture) + " ";
    }
    return shown;
}

TEST(FrameSequence, FrameOrders) {
    const struct {
        const char* what;
        int32_t count;
        bool loop;
        bool roundTrip;
        int ticks;
        const char* expected;
    } cases[] = {
        {"looping forwards starts over", 3, true, false, 7, "0 1 2 0 1 2 0 "},
        {"not looping, no round trip: 0 1 2, then it ends", 3, false, false, 7, "0 1 2 |"},
        {"not looping, round trip: 0 1 2 1, picture 0 is not shown again", 3, false, true, 7, "0 1 2 1 |"},
        {"looping round trip shows the end pictures once per turn", 4, true, true, 12, "0 1 2 3 2 1 0 1 2 3 2 1 "},
        {"count 0 shows picture 0 on every tick", 0, true, false, 4, "0 0 0 0 "},
        {"count 0 without loop ends at the first tick", 0, false, false, 4, "|"},
        {"a negative count behaves as none", -5, true, false, 3, "0 0 0 "},
        {"a round trip over one picture does not count down for ever", 1, true, true, 4, "0 0 0 0 "},
        {"a round trip over no picture neither", 0, true, true, 3, "0 0 0 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new sequence for each case, so no position or direction from the previous case carries
        // over.
        FrameSequence sequence;
        sequence.count = c.count;
        sequence.loop = c.loop;
        sequence.roundTrip = c.roundTrip;
        EXPECT_EQ(Pictures(sequence, c.ticks), c.expected);
    }
}

TEST(FrameSequence, RestartGoesBackToTheFirstPictureKeepingTheDirection) {
    FrameSequence sequence;
    sequence.count = 3;
    sequence.roundTrip = true;
    // With count 3 and a round trip, four ticks give 0 1 2 1, which leaves the direction pointing
    // back towards 0.
    for (int i = 0; i < 4; ++i) sequence.Tick();  // 0 1 2 1: now moving back
    sequence.Restart();
    EXPECT_FALSE(sequence.MovingForward());
    // Moving back at picture 0 turns forwards again.
    EXPECT_EQ(Pictures(sequence, 4), "0 1 2 1 ");

    FrameSequence ended;
    ended.count = 2;
    ended.loop = false;
    EXPECT_EQ(Pictures(ended, 5), "0 1 |");
    // An ended sequence that does not loop plays again from picture 0 after Restart and ends the
    // same way.
    ended.Restart();
    EXPECT_EQ(Pictures(ended, 5), "0 1 |");
}

}  // namespace

