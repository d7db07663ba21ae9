#pragma once
// Fills the texture cache's image hook (PNG/JPEG from the resource root) and the sprite-frame
// cache's atlas hook (the plist form in docs/resource-formats.md). Every host calls
// installResourceLoaders once at start-up; headless runs decode too, so sizes are real.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Plist.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

class SpriteFrameCache;

void installResourceLoaders();

// A host's own decoder, asked first for every picture (the browser decodes the big ones
// natively while the program loads); when it has none, the built-in decoder reads the file.
using PictureDecoder = std::function<std::optional<Image>(const std::string& resourceName)>;
void setPictureDecoder(PictureDecoder decoder);

// The image loader: an autoreleased texture, uploaded when the cache has a backend; null
// (one log line) when the file is missing or not a picture.
Texture* loadTextureResource(const std::string& name);

// Starts decoding these pictures on worker threads; the loader takes a finished (or waits for
// an unfinished) decode instead of starting its own. A host names its big atlases before it
// opens its window, so the decode overlaps the window's set-up. Main thread only.
void prefetchImages(const std::vector<std::string>& resourceNames);
// The picture files the atlases at the top of the resource root name (what start-up loads).
std::vector<std::string> atlasPicturesAtResourceRoot();
// Forgets decodes nobody asked for (waiting for any still running).
void dropPrefetchedImages();

// After the renderer lost its context and made a new one: every held texture that came from
// a picture file is decoded and uploaded again into the same texture object, so sprites keep
// theirs. Returns how many could not be restored (each logged).
int reloadTextureResources();

// An atlas page beyond the first: the texture cache gets it at the size its file's header
// gives, and decodes it when a quad of it is first drawn. A page whose size cannot be read
// (missing, not a PNG) is Unavailable at once, with one log line: its frames still give
// sprites their sizes, they are only never drawn.
Texture* deferredTextureResource(const std::string& name);
// The deferred loader: decodes the pages (the host's decoder first; on workers when there
// are several), uploads them on this thread and makes them Ready; or Unavailable with one
// log line. Main thread only.
void loadDeferredTextureResources(const std::vector<Texture*>& textures);

// The atlas loader: adds every frame of the plist to the cache. A frame with a `texture`
// key lies on that page (relative to the plist) instead of the metadata's textureFileName.
bool loadAtlasResource(const std::string& plistName, SpriteFrameCache& cache);
// Same, from an already parsed plist (the texture is still fetched through the texture cache).
bool loadAtlasFromPlist(const PlistValue& root, const std::string& plistName, SpriteFrameCache& cache);

// "dir/a.plist" + "b.png" → "dir/b.png": names inside a resource are relative to its folder.
std::string resourceSibling(const std::string& resourceName, const std::string& relative);

}  // namespace eng
