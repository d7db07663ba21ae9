#pragma once
// Plays a scenario script (docs/headless.md) in the desktop window, one frame at a time: the
// runner's commands against the live game, and the ones only a window has — `screenshot FILE`
// (the frame just drawn) and `resize WxH`. A picture test walks every screen in one process
// this way, and a recorded bug can be watched as well as replayed.
#include <functional>
#include <string>
#include <vector>

#include "hosts/desktop/FrameDriver.h"
#include "hosts/headless/Script.h"

class ScriptPlayer : public FrameDriver {
public:
    // What the window does for the script.
    struct Window {
        // A tap at a design point as the player's pointer gives it (an ad card takes it first).
        std::function<void(float x, float y)> tap;
        std::function<bool(const std::string& path)> screenshot;  // of the frame last drawn
        std::function<void(int width, int height)> resize;
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<void(bool watched)> answerAd;
    };

    // False with the problem ("line 3: ...") when the file cannot be read or parsed.
    bool load(const std::string& path, std::string& problem);
    bool loadSource(const std::string& source, std::string& problem);
    void setWindow(Window window) { window_ = std::move(window); }

    // Before the game launches: a script that boots stores what its lines before that `boot`
    // store (`pref`, `snapshot`), so the launch reads them as the runner's does. Anything else
    // there needs a running game and ends the script (status 2). A script without `boot`
    // runs every line against the launched game.
    void beforeLaunch();

    // Runs every command due before the coming frame.
    void beforeFrame() override;
    // Whether the coming frame will be looked at: the last one before a screenshot.
    bool frameIsSeen(double seconds) const override;
    // After the frame was drawn: counts it and takes the screenshots now due.
    void afterFrame(double seconds) override;

    bool finished() const override { return next_ >= commands_.size() && waiting_ == 0; }
    // 0 every expectation held; 1 one failed or a screenshot could not be written; 2 a
    // command could not run (the script stops there).
    int exitStatus() const override { return status_; }

private:
    // False when the command needs frames first (a wait, or a screenshot of a frame to come).
    bool runOne(const ScriptCommand& command);
    void fail(const ScriptCommand& command, int status, const std::string& problem);
    // A `pref` or `snapshot` line written to the encrypted store.
    static void storeValue(const ScriptCommand& command);
    void tap(float x, float y);

    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    long waiting_ = 0;          // frames still to run before the next command
    bool drawnSinceCommand_ = false;
    bool launched_ = false;     // the script's `boot` ran (the window's one launch)
    int status_ = 0;
    Window window_;
};
