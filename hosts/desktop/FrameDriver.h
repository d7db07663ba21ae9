#pragma once
// What the window's loop runs around each frame of the game besides the game itself: a script
// playing (ScriptPlayer), the recorder writing down the player's inputs (InputRecorder), a
// screenshot taken after a while (ScreenshotTimer). The loop asks every driver before a frame
// and tells every one after it; once one is finished the window ends, with the largest status
// of those that are.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Before the coming frame runs.
    virtual void beforeFrame() {}
    // Whether the coming frame, of `seconds`, will be looked at: a fast run draws only those.
    virtual bool frameIsSeen(double seconds) const { return false; }
    // After that frame ran and was drawn.
    virtual void afterFrame(double seconds) {}
    virtual bool finished() const { return false; }
    virtual int exitStatus() const { return 0; }
};
