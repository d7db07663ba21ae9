#include "engine/app/Session.h"

#include <cstdlib>
#include <mutex>

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/host/HostCalls.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PreferenceFile.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

std::atomic<Session*> Session::current_{nullptr};

namespace {
template <typename T>
T& made(std::unique_ptr<T>& slot) {
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}
}  // namespace

Session::Session(ProcessTag) {}

Session::Session() : previous_(current_.load()) {
    // A process that leaves through exit() with a game still running (a quit, a VM's
    // System.exit) ends it as a shutdown would: the exit save runs, the store reaches the disk.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(endRunningAtExit); });
    current_.store(this);
    // Looked up from any thread (a host answering on one of its own): made before anyone can.
    hostCalls();
}

Session::~Session() { end(); }

void Session::end() {
    if (ended_) return;
    ended_ = true;
    Session* before = current_.load();
    // Whatever ends now reaches this session's services, even when another one is current.
    current_.store(this);
    endEverything();
    // A session started after this one and still running now comes back to the one before.
    for (Session* s = before; s && s != this; s = s->previous_)
        if (s->previous_ == this) s->previous_ = previous_;
    current_.store(before == this ? previous_ : before);
}

void Session::endRunningAtExit() {
    while (Session* running = current_.load()) running->end();
}

Session& Session::process() {
    static Session* session = new Session(ProcessTag{});
    return *session;
}

Session& Session::current() {
    Session* session = current_.load();
    return session ? *session : process();
}

std::size_t Session::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Session::add(Kept entry) {
    if (bySlot_.size() <= entry.slot) bySlot_.resize(entry.slot + 1, nullptr);
    bySlot_[entry.slot] = entry.object;
    made_.push_back(entry);
}

void Session::endSlot(std::size_t slot) {
    for (auto it = made_.begin(); it != made_.end(); ++it) {
        if (it->slot != slot) continue;
        Kept entry = *it;
        made_.erase(it);
        bySlot_[slot] = nullptr;
        entry.destroy(entry.object);
        return;
    }
}

void Session::endKept() {
    while (!made_.empty()) {
        Kept entry = made_.back();
        made_.pop_back();
        bySlot_[entry.slot] = nullptr;
        entry.destroy(entry.object);
    }
}

void Session::endEverything() {
    // Nothing more goes out; a transfer that was running completes as failed, or not at all.
    if (http_) http_->shutdown();
    // The scene leaves the stage while everything it may touch on its way out is still here.
    if (director_) director_->teardown();
    // Then what the game kept, newest first (the progress still saves into the store, the
    // store into the preference file), and the engine's own services in an order where nothing
    // ends before what may still use it. An object that ends late (a texture a cache let go)
    // may reach for a service again: the passes go on until nothing is left.
    for (int pass = 0; pass < 4; ++pass) {
        endKept();
        preferences_.reset();  // what the last frame changed reaches the disk first
        http_.reset();
        if (director_) director_->teardown();
        director_.reset();
        audio_.reset();
        armatures_.reset();
        spriteFrames_.reset();
        textures_.reset();
        notifications_.reset();
        if (pool_) pool_->drain();
        pool_.reset();
        const bool left = preferences_ || http_ || director_ || audio_ || armatures_ || spriteFrames_ ||
                          textures_ || notifications_ || pool_ || !made_.empty();
        if (!left) break;
    }
    hostCalls_.reset();
    files_.reset();
    clock_.reset();
}

Director& Session::director() {
    if (!director_) director_.reset(new Director);
    return *director_;
}

AutoreleasePool& Session::autoreleasePool() { return made(pool_); }
Clock& Session::clock() { return made(clock_); }
FileUtils& Session::files() { return made(files_); }
HostCalls& Session::hostCalls() { return made(hostCalls_); }

PreferenceFile& Session::preferences() {
    if (!preferences_) preferences_.reset(new PreferenceFile);
    return *preferences_;
}

void Session::endPreferences() {
    if (preferences_) preferences_->waitForWriter();
    preferences_.reset();
}

HttpClient& Session::http() { return made(http_); }
Audio& Session::audio() { return made(audio_); }
TextureCache& Session::textures() { return made(textures_); }
SpriteFrameCache& Session::spriteFrames() { return made(spriteFrames_); }
NotificationCenter& Session::notifications() { return made(notifications_); }
ArmatureDataManager& Session::armatures() { return made(armatures_); }

}  // namespace eng
