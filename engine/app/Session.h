#pragma once
// Everything one game needs, from the engine's services (director, caches, files, clock, host
// calls, preference file, HTTP client, audio, autorelease pool) to whatever the game keeps of
// its own (its progress, store, analytics, dump, navigator). Each is made on first use inside
// the session that is current then, and they all end with the session, in order: transfers
// stop, the scene leaves the stage, what the game kept ends (it may still save), the
// preference file reaches the disk, and then the engine's own services go. A second game in
// the same process starts from nothing.
//
// The engine's instance() accessors and the game's (getViveRazeManager(), sharedUserDefault()
// ...) reach into the current session. A game starts a session of its own (GameRuntime does);
// code that runs outside a game (tools, the engine's own tests) uses the process's session,
// made on first use and never ended, so that nodes released while the process exits still find
// their services.
//
// Main thread only, as the services themselves: other threads hand work over through the
// MainThreadQueue and log through the log's listeners, both of which belong to the process.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class ArmatureDataManager;
class Audio;
class Clock;
class Director;
class FileUtils;
class HostCalls;
class HttpClient;
class NotificationCenter;
class PreferenceFile;
class SpriteFrameCache;
class TextureCache;

class Session {
public:
    // Becomes the current session.
    Session();
    // Ends everything it made (see above); the session current before it is current again.
    ~Session();
    // The same, now; the object stays, empty. Also run for every session still running when
    // the process leaves through exit() (a kill, _exit, ends nothing).
    void end();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session being played: the last one started and not yet ended, else the process's.
    static Session& current();

    Director& director();
    AutoreleasePool& autoreleasePool();
    Clock& clock();
    FileUtils& files();
    HostCalls& hostCalls();
    PreferenceFile& preferences();
    // The preference file ends now, after its writer is done; the next use reads the file again.
    void endPreferences();
    HttpClient& http();
    Audio& audio();
    TextureCache& textures();
    SpriteFrameCache& spriteFrames();
    NotificationCenter& notifications();
    ArmatureDataManager& armatures();
    // The device language code ("zh", "en", ...), set by the host.
    std::string language = "en";

    // What else one game keeps, one of each type: made by `make` (which returns a
    // std::unique_ptr<T>, or for a Ref a T* whose one reference the session then holds) on
    // first use, and ended in the reverse order of making, before the engine's own services.
    template <typename T, typename Make>
    T& keep(Make make);
    template <typename T>
    T& keep() {
        return keep<T>([] { return std::make_unique<T>(); });
    }
    template <typename T>
    T* find() const;
    // Ends the kept T now (a test that wants it read again); the next keep makes a new one.
    template <typename T>
    void end();

private:
    struct Kept {
        std::size_t slot = 0;
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static std::size_t nextSlot();
    template <typename T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }
    void* kept(std::size_t slot) const { return slot < bySlot_.size() ? bySlot_[slot] : nullptr; }
    void add(Kept kept);
    void endSlot(std::size_t slot);
    void endKept();
    void endEverything();

    // The process's session is never current by being started, and never ends.
    struct ProcessTag {};
    explicit Session(ProcessTag);
    static Session& process();
    static void endRunningAtExit();

    Session* previous_ = nullptr;
    bool ended_ = false;
    std::vector<void*> bySlot_;   // kept objects by their type's slot
    std::vector<Kept> made_;      // in the order they were made
    std::unique_ptr<Director> director_;
    std::unique_ptr<AutoreleasePool> pool_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<HostCalls> hostCalls_;
    std::unique_ptr<PreferenceFile> preferences_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> spriteFrames_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<ArmatureDataManager> armatures_;

    static std::atomic<Session*> current_;
};

template <typename T, typename Make>
T& Session::keep(Make make) {
    const std::size_t slot = slotOf<T>();
    if (void* object = kept(slot)) return *static_cast<T*>(object);
    Kept entry;
    entry.slot = slot;
    if constexpr (std::is_base_of_v<Ref, T>) {
        // The creator's reference is the session's; whoever else holds one (a transfer in flight)
        // keeps the object alive past the session's end.
        T* made = make();
        entry.object = made;
        entry.destroy = [](void* object) { static_cast<T*>(object)->release(); };
    } else {
        std::unique_ptr<T> made = make();
        entry.object = made.release();
        entry.destroy = [](void* object) { delete static_cast<T*>(object); };
    }
    // Made after anything its constructor made for itself, so it ends before those.
    add(entry);
    return *static_cast<T*>(entry.object);
}

template <typename T>
T* Session::find() const {
    return static_cast<T*>(kept(slotOf<T>()));
}

template <typename T>
void Session::end() {
    endSlot(slotOf<T>());
}

}  // namespace eng
