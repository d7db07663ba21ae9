#include "engine/scene/SpriteFrameCache.h"

#include "engine/app/Session.h"
#include "engine/core/Log.h"

namespace eng {

SpriteFrameCache& SpriteFrameCache::instance() { return Session::current().spriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
    reportedMisses_.erase(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second.get();
    // Screens ask for the same missing frame every frame; one line is enough to find it.
    if (reportedMisses_.insert(name).second) logLine("SpriteFrameCache: no sprite frame named '%s'", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (loadedFiles_.count(plistName)) return true;
    if (!loader_) {
        logLine("SpriteFrameCache: no atlas loader installed for '%s'", plistName.c_str());
        return false;
    }
    // The loader logs why it failed; a second line here would only repeat it.
    if (!loader_(plistName, *this)) return false;
    loadedFiles_.insert(plistName);
    return true;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedFiles_.clear();
    reportedMisses_.clear();
}

}  // namespace eng
