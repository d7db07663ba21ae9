#pragma once
// When the desktop loop runs its frames. Every frame moves the game one fixed interval, so the
// frames are due at start + n × interval on the steady clock: the game clock then follows real
// time exactly, whatever vsync does (nothing on a virtual server, 144 Hz on some screens) and
// however long one frame took, since a late frame is followed at once by the ones it missed.
// After a long stall (a debugger, a hidden window) the schedule starts again from that moment
// instead of racing through seconds of frames.
class FramePacer {
public:
    // `maxCatchUp`: most frames run at once to make up for a late one.
    explicit FramePacer(double interval, int maxCatchUp = 4);

    // The schedule starts at `now`: the first frame is due at once.
    void restart(double now);
    // A new interval (the director's animation interval changed); the schedule restarts.
    void setInterval(double interval, double now);
    double interval() const { return interval_; }

    // Frames due at `now`, taken as run: 0 while the next one is still ahead. More than
    // `maxCatchUp` (the constructor's when 0) restart the schedule at `now` with one frame.
    int takeDueFrames(double now, int maxCatchUp = 0);
    // When the next frame is due (steady-clock seconds).
    double nextDue() const { return start_ + static_cast<double>(taken_) * interval_; }

private:
    double interval_;
    int maxCatchUp_;
    double start_ = 0;
    long long taken_ = 0;
};
