// The drivers the window's loop runs around each frame, other than the script (ScriptPlayer's
// own test): when a timed screenshot is looked at, taken and what it ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/desktop/ScreenshotTimer.h"

TEST(ScreenshotTimer, TheFrameThatReachesTheTimeIsSeenSavedAndEndsTheWindow) {
    constexpr double kFrame = 1.0 / 60.0;
    struct Case {
        double after;
        bool writes;
        int seenAt;  // the frame looked at and saved
        int status;
    } cases[] = {
        {0.5, true, 29, 0},  // 30 frames of 1/60 s end at 0.5 s
        {0.0, true, 0, 0},   // at once: the first frame
        {1.0 / 3.0, false, 19, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        std::vector<std::string> saved;
        ScreenshotTimer timer("shot.png", c.after, [&](const std::string& path) {
            saved.push_back(path);
            return c.writes;
        });
        std::vector<int> seen;
        for (int frame = 0; frame < 100 && !timer.finished(); ++frame) {
            timer.beforeFrame();
            if (timer.frameIsSeen(kFrame)) seen.push_back(frame);
            timer.afterFrame(kFrame);
        }
        EXPECT_EQ(seen, std::vector<int>{c.seenAt});
        EXPECT_EQ(saved, std::vector<std::string>{"shot.png"});
        EXPECT_TRUE(timer.finished());
        EXPECT_EQ(timer.exitStatus(), c.status);
    }
}
