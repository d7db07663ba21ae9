#pragma once
// Named sprite frames, shared by every sprite. Atlas files are read by a loader the renderer
// side installs; the cache itself knows nothing of file formats.
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/scene/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    // Reads an atlas description and calls addSpriteFrame for each frame; false (after one
    // log line of its own saying why) on failure.
    using AtlasLoader = std::function<bool(const std::string& plistName, SpriteFrameCache& cache)>;

    static SpriteFrameCache& instance();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null for an unknown name; the first miss of each name writes one log line.
    SpriteFrame* getSpriteFrame(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const;
    // Loads an atlas once; later calls with the same name return true at once.
    // False without a loader (one log line) or when the loader fails (its own line).
    // A failed file is tried again on the next call.
    bool addSpriteFramesWithFile(const std::string& plistName);
    void setAtlasLoader(AtlasLoader loader) { loader_ = std::move(loader); }
    void removeSpriteFrameByName(const std::string& name);
    // Drops every frame, the list of loaded atlases and the miss log memory; keeps the loader.
    void removeAll();
    std::size_t size() const { return frames_.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedFiles_;
    std::set<std::string> reportedMisses_;
    AtlasLoader loader_;
};

}  // namespace eng
