#pragma once
// Runs the frames: the main-thread queue, the scene change, schedules and actions, drawing,
// the frame-end hooks and the autorelease drain, in that order. It also owns the mapping
// between window pixels and design units, and the entry points hosts feed input through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/app/Scheduler.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"

namespace eng {

class Scene;

// NoBorder: one uniform scale, the larger of frame/design on the two axes; the design area is
// centred and what overflows the window is cropped.
enum class ResolutionPolicy { NoBorder };

class Director {
public:
    static Director& instance();
    // Tears everything down for a fresh start (tests): leaves the running scene (onExit and
    // cleanup), forgets scenes, schedules, actions, touch delegates, frame hooks, caches,
    // notifications and posted work, drains the pool, and restores every default.
    static void reset();

    // --- screen geometry --------------------------------------------------------------------
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // Until a design size is set, the design size is the frame size.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getWinSize() const { return designSize_; }
    // Zero until a frame size is known.
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getVisibleSize() const { return visibleSize_; }
    Rect getVisibleRect() const { return Rect(visibleOrigin_, visibleSize_); }
    // Pixels per design unit.
    float getScale() const { return scale_; }
    // Design units to framebuffer pixels (origin bottom-left, y up).
    AffineTransform designToPixels() const;
    // A window point in pixels (origin top-left, y down, as windows report it) to design units.
    Vec2 convertToDesign(Vec2 pixelPoint) const;
    // True once a frame size was set (a host has a surface).
    bool hasView() const { return frameSize_.width > 0.f && frameSize_.height > 0.f; }

    // --- the loop ---------------------------------------------------------------------------
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void startAnimation() {
        changed_ = changed_ || !animating_;
        animating_ = true;
    }
    // While stopped a frame only runs the main-thread queue, the frame-end hooks and the drain.
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool display) {
        changed_ = true;
        displayStats_ = display;
    }
    bool isDisplayStats() const { return displayStats_; }
    // One whole frame of dt seconds. With `draw` false its logic runs as always but the scene
    // is not drawn: a frame that only catches up with the clock, which nobody would see. The
    // next drawn frame is then compared with the last one drawn.
    //
    // A frame that cannot change anything is not drawn either (a quiet frame): the last frame
    // drawn changed nothing, nothing touched the game since (input, posted work, a new scene,
    // size or backend, markChanged), the backend still shows that frame, and nothing
    // scheduled can change anything before the frame ends (idleSeconds() > dt).
    void drawFrame(float dt, bool draw = true);
    // Something the scene graph does not know of changed what a frame shows (a host's overlay,
    // a runner's command): the next frame is drawn.
    void markChanged() { changed_ = true; }
    // On by default; off draws (and compares) every frame, for tests that check the picture of
    // quiet frames against a frame drawn.
    void setQuietFrames(bool on) { quietFrames_ = on; }
    // Draws the scene as it stands again, whole, running none of a frame's logic: a picture
    // to hold against one drawn in parts (the browser's tests).
    void redrawWhole();
    uint64_t getTotalFrames() const { return totalFrames_; }
    // Of the last frame; a frame not drawn (or while stopped) drew and presented nothing.
    const RenderStats& lastFrameStats() const { return lastStats_; }
    // The next frame is drawn whole, whatever changed: the host's surface lost its picture
    // (a lost context, an uncovered window) or a screenshot of it is to be taken.
    void invalidateFrame() {
        changed_ = true;
        queue_.invalidate();
    }
    // Seconds of game time before anything may move or change on its own (nothing runs every
    // frame, no action, no armature playing, no particle alive, no schedule due sooner): how
    // long a host may sleep before the next frame that matters, unless input or work posted
    // from another thread comes first. 0: the next frame; infinity: nothing is scheduled.
    double idleSeconds() const;
    // Runs after drawing in every frame, in the order added: bookkeeping (the store's writes),
    // which changes nothing a frame shows.
    void addFrameEndHook(std::function<void()> hook);
    // Draws over the scene in the same pass, in design units (the host's stand-in ads); null
    // for none.
    void setOverlayDrawer(std::function<void(RenderQueue& queue)> drawer);
    // Runs once, after the next frame that ran the scene (drew it), before the frame-end
    // hooks. For work that must not hold up the first picture.
    void runAfterNextDrawnFrame(std::function<void()> task);

    // --- scenes -----------------------------------------------------------------------------
    // Both take effect at the start of the next frame; the scene is retained from now on.
    // The scene it replaces gets onExit and cleanup then.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The scene on stage (null before the first frame that applied one).
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }

    // --- services ---------------------------------------------------------------------------
    // Not owned; null restores the built-in null renderer.
    void setRenderBackend(RenderBackend* backend);
    RenderBackend* getRenderBackend() const { return backend_; }
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &scheduler_.getActionManager(); }
    TouchDispatcher* getTouchDispatcher() { return &touches_; }

    // --- input from hosts (design units) -------------------------------------------------------
    // Input may change anything: the next frame is drawn.
    void touchBegan(int id, Vec2 designPoint) {
        keysInUse_ = false;
        input().touchBegan(id, designPoint);
    }
    void touchMoved(int id, Vec2 designPoint) { input().touchMoved(id, designPoint); }
    void touchEnded(int id, Vec2 designPoint) { input().touchEnded(id, designPoint); }
    void touchCancelled(int id, Vec2 designPoint) { input().touchCancelled(id, designPoint); }
    void dispatchTouch(TouchPhase phase, int id, Vec2 designPoint) {
        if (phase == TouchPhase::Began) keysInUse_ = false;
        input().dispatch(phase, id, designPoint);
    }
    bool backKey() { return input().backKey(); }
    // Where a mouse pointer rests over the picture (design units), for hosts that have one;
    // nothing on a touch screen, or once the pointer has left the picture. Screens read it
    // every frame for whatever they show under a pointer.
    // A pointer that moves to a new place takes over from the keys.
    void setPointerHover(std::optional<Vec2> designPoint);
    const std::optional<Vec2>& getPointerHover() const { return hover_; }
    // Which the player uses now: true after a key, false after a touch or a mouse pointer that
    // moved. Screens draw their keyboard focus (the board's cursor, the ring round a button)
    // only while keys are in use, so a mouse or a finger never sees it.
    void noteKeyInput() {
        changed_ = true;  // a key goes to a screen or a popup next
        keysInUse_ = true;
    }
    bool keysInUse() const { return keysInUse_; }

    ~Director();

private:
    friend class Session;  // makes one per game, tears it down at the end
    Director();
    TouchDispatcher& input() {
        changed_ = true;
        return touches_;
    }
    void updateFitting();
    void applyPendingScene();
    // Visits the running scene and the overlay into the render queue and hands it over.
    void drawScene();
    void teardown();

    Size frameSize_;
    Size designSize_;
    bool designSet_ = false;
    float scale_ = 1.f;
    Vec2 visibleOrigin_;
    Size visibleSize_;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool displayStats_ = false;
    bool quietFrames_ = true;
    bool changed_ = true;  // since the last frame drawn, by something outside the schedules
    uint64_t totalFrames_ = 0;
    RenderStats lastStats_;
    std::vector<std::function<void()>> frameEndHooks_;
    std::function<void(RenderQueue&)> overlayDrawer_;
    std::vector<std::function<void()>> afterDrawnFrame_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    NullRenderBackend nullBackend_;
    RenderBackend* backend_ = nullptr;
    RenderQueue queue_;
    Scheduler scheduler_;
    TouchDispatcher touches_;
    std::optional<Vec2> hover_;
    bool keysInUse_ = false;
};

}  // namespace eng
