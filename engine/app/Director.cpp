/*
 * Carries the game from frame to frame and keeps the fit between window and design area. A frame
 * takes posted work and a pending scene first, then steps the schedules, and draws only when the
 * picture may differ. The flag changed_ ties this together: setters and posted work raise it,
 * idleSeconds answers 0 while it is up, and drawFrame lowers it just before drawing. Scene changes
 * are only queued by their setters and wait while animation is stopped.
 */
#include "engine/app/Director.h"

#include <algorithm>
#include <limits>

#include "engine/app/MainThreadQueue.h"
#include "engine/app/Session.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

Director& Director::instance() { return Session::current().director(); }

Director::~Director() = default;

Director::Director() {
    backend_ = &nullBackend_;
    TextureCache::instance().setBackend(backend_);
}

void Director::reset() { instance().teardown(); }

void Director::teardown() {
    // The scene leaves first, while the scheduler, touch list and caches its exit handlers may use
    // are still filled.
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    next_.reset();
    MainThreadQueue::instance().clear();
    frameEndHooks_.clear();
    overlayDrawer_ = nullptr;
    afterDrawnFrame_.clear();
    // Drain before dropping the scheduler's lists: destructors of pooled nodes unschedule.
    AutoreleasePool::instance().drain();
    scheduler_.clear();
    scheduler_.setTimeScale(1.f);
    touches_.clear();
    hover_.reset();
    keysInUse_ = false;
    NotificationCenter::instance().clear();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAll();
    // A second drain releases whatever was autoreleased while the lists and caches above were
    // emptied.
    AutoreleasePool::instance().drain();
    frameSize_ = Size();
    designSize_ = Size();
    designSet_ = false;
    scale_ = 1.f;
    visibleOrigin_ = Vec2();
    visibleSize_ = Size();
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    displayStats_ = false;
    quietFrames_ = true;
    changed_ = true;
    totalFrames_ = 0;
    lastStats_ = RenderStats();
    nullBackend_ = NullRenderBackend();
    setRenderBackend(nullptr);
}

// --- geometry ------------------------------------------------------------------------------

void Director::setFrameSize(float width, float height) {
    changed_ = true;
    frameSize_ = Size(width, height);
    updateFitting();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // A size of zero or less is ignored and the earlier one stays, since updateFitting divides by
    // both sides.
    if (width <= 0.f || height <= 0.f) return;
    changed_ = true;
    designSize_ = Size(width, height);
    designSet_ = true;
    updateFitting();
}

void Director::updateFitting() {
    if (!designSet_) {
        designSize_ = frameSize_;
        scale_ = 1.f;
        visibleOrigin_ = Vec2();
        visibleSize_ = frameSize_;
        return;
    }
    if (frameSize_.width <= 0.f || frameSize_.height <= 0.f) {
        // No surface yet: nothing is visible, and layout code can tell (it waits for a size).
        scale_ = 1.f;
        visibleOrigin_ = Vec2();
        visibleSize_ = Size();
        return;
    }
    // A 1920x1080 frame with a 960x640 design gives max(2, 1.6875) = 2, so 960x540 units are
    // visible and the origin is (0, 50): 50 units are cropped at the bottom and 50 at the top.
    scale_ = std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    visibleSize_ = Size(frameSize_.width / scale_, frameSize_.height / scale_);
    visibleOrigin_ = Vec2((designSize_.width - visibleSize_.width) * 0.5f, (designSize_.height - visibleSize_.height) * 0.5f);
}

AffineTransform Director::designToPixels() const {
    AffineTransform t;
    t.a = scale_;
    t.d = scale_;
    // Shifts the visible origin to pixel 0: with scale 2 and origin y 50, design y 50 lands at 100
    // - 100 = 0.
    t.tx = -visibleOrigin_.x * scale_;
    t.ty = -visibleOrigin_.y * scale_;
    return t;
}

Vec2 Director::convertToDesign(Vec2 pixelPoint) const {
    // Window y runs down, so it is flipped before scaling. With a 1080 pixel high frame, scale 2
    // and origin y 50, the top edge maps to 1080 / 2 + 50 = 590.
    return Vec2(pixelPoint.x / scale_ + visibleOrigin_.x, (frameSize_.height - pixelPoint.y) / scale_ + visibleOrigin_.y);
}

// --- loop ----------------------------------------------------------------------------------

void Director::addFrameEndHook(std::function<void()> hook) {
    if (hook) frameEndHooks_.push_back(std::move(hook));
}

void Director::runAfterNextDrawnFrame(std::function<void()> task) {
    if (task) afterDrawnFrame_.push_back(std::move(task));
}

void Director::runWithScene(Scene* scene) { replaceScene(scene); }

void Director::replaceScene(Scene* scene) {
    // Null is ignored, and a second call before the next frame replaces the scene still waiting.
    if (scene) next_ = scene;
}

void Director::setOverlayDrawer(std::function<void(RenderQueue& queue)> drawer) {
    changed_ = true;
    overlayDrawer_ = std::move(drawer);
}

void Director::applyPendingScene() {
    if (!next_) return;
    RefPtr<Scene> incoming = std::move(next_);
    // Emptied before any scene callback runs, so a replaceScene made inside onExit or onEnter
    // stays pending for a later frame.
    next_.reset();
    // Asking for the scene already on stage neither exits nor re-enters it.
    if (running_ == incoming) return;
    if (running_) {
        RefPtr<Scene> outgoing = running_;
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        // The old scene may still be referenced by code running this frame; let the pool end it.
        outgoing->retain();
        outgoing->autorelease();
    }
    running_ = incoming;
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::drawFrame(float dt, bool draw) {
    if (MainThreadQueue::instance().runPending() > 0) changed_ = true;
    lastStats_ = RenderStats();
    if (animating_) {
        // Makes idleSeconds return 0 below, so a new scene's first frame is not taken for a quiet
        // one.
        if (next_) changed_ = true;
        applyPendingScene();
        // Asked before the schedules run: whether any of them can change anything this frame.
        const bool quiet = quietFrames_ && idleSeconds() > double(dt);
        // Quiet frames still step the schedules and count; with 0.5 s idle and a dt of 0.016 only
        // the drawing is skipped.
        scheduler_.update(dt);
        ++totalFrames_;
        if (draw && !quiet) {
            // Lowered before drawing, not after, so a change reported while the scene is visited
            // or a task runs still forces the next frame. An undrawn frame leaves it raised.
            changed_ = false;
            drawScene();
            // Tasks may add tasks; those wait for the frame after.
            std::vector<std::function<void()>> tasks;
            tasks.swap(afterDrawnFrame_);
            for (auto& task : tasks) task();
            if (!tasks.empty()) changed_ = true;
        }
    }
    // Hooks may add hooks; run the ones present at frame start.
    const std::size_t hookCount = frameEndHooks_.size();
    for (std::size_t i = 0; i < hookCount; ++i) {
        // Copied because a hook that adds another can make the vector reallocate while this one is
        // running.
        std::function<void()> hook = frameEndHooks_[i];
        hook();
    }
    AutoreleasePool::instance().drain();
}

void Director::setPointerHover(std::optional<Vec2> designPoint) {
    if (designPoint != hover_) changed_ = true;
    // Only a pointer at a new place ends key use; one that rests or leaves the picture does not.
    if (designPoint && !(hover_ && hover_->x == designPoint->x && hover_->y == designPoint->y)) keysInUse_ = false;
    hover_ = designPoint;
}

void Director::drawScene() {
    queue_.begin(backend_, int(frameSize_.width), int(frameSize_.height), designToPixels());
    if (running_) running_->visit(queue_, AffineTransform::identity(), 255);
    if (overlayDrawer_) overlayDrawer_(queue_);
    queue_.end();
    lastStats_ = queue_.stats();
}

void Director::redrawWhole() {
    // Without this the queue could redraw just the parts that differ from the last frame.
    queue_.invalidate();
    drawScene();
}

double Director::idleSeconds() const {
    // Work already waiting counts as a change, even while animation is stopped.
    if (changed_ || next_ || !afterDrawnFrame_.empty() || MainThreadQueue::instance().pending() > 0) return 0.0;
    // Stopped, only input or posted work starts anything again.
    if (!animating_) return std::numeric_limits<double>::infinity();
    // Something changed in the last frame drawn (a schedule that fired): one frame more shows
    // whether it goes on. A backend that lost that frame must draw one again.
    if (!queue_.damage().none() || !backend_->holdsLastFrame()) return 0.0;
    return scheduler_.idleSeconds();
}

void Director::setRenderBackend(RenderBackend* backend) {
    changed_ = true;
    queue_.invalidate();
    // backend_ is never null after this, so the drawing code and idleSeconds use it unchecked.
    backend_ = backend ? backend : &nullBackend_;
    TextureCache::instance().setBackend(backend_);
}

}  // namespace eng
