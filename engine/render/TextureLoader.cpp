/*
 * Turns resource names into textures and atlas plists into sprite frames, and plugs these
 * functions into the two caches as their loaders. An atlas gets its main picture through the
 * texture cache at once, while its further pages are registered from their PNG header and decoded
 * when the render queue first needs them. Decoding may run on workers, but path lookup, cache
 * changes and uploads stay on the calling thread. Pictures prefetched earlier wait in a shared job
 * table until they are loaded or dropped.
 */
#include "engine/render/TextureLoader.h"

#include <filesystem>
#include <future>
#include <map>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/PictureSize.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrameCache.h"

namespace eng {

// Until this has run, addImage finds no loader and returns null, and deferred pages become
// Unavailable at their first draw.
void installResourceLoaders() {
    TextureCache::instance().setImageLoader(&loadTextureResource);
    TextureCache::instance().setDeferredLoader(&loadDeferredTextureResources);
    SpriteFrameCache::instance().setAtlasLoader(&loadAtlasResource);
}

// Keeps the folder of the naming resource: "ui/hud.plist" with "page2.png" gives "ui/page2.png",
// while "hud.plist" gives plain "page2.png". A leading slash marks a path that is returned
// unchanged.
std::string resourceSibling(const std::string& resourceName, const std::string& relative) {
    if (!relative.empty() && relative.front() == '/') return relative;
    std::size_t slash = resourceName.find_last_of('/');
    if (slash == std::string::npos) return relative;
    return resourceName.substr(0, slash + 1) + relative;
}

namespace {

// A decode running (or done) on a worker; empty optional when the file was missing or bad.
struct Prefetch {
    std::future<std::optional<Image>> image;
};

// No lock guards this table. Workers hand their result back through the future alone, so the
// functions that use the table must be called from one thread.
std::map<std::string, Prefetch>& prefetched() {
    static std::map<std::string, Prefetch> jobs;
    return jobs;
}

PictureDecoder& pictureDecoder() {
    static PictureDecoder decoder;
    return decoder;
}

// Safe on a worker: the path was resolved on the main thread. Nothing when the file is
// missing; Image::decode logs a file it cannot decode.
std::optional<Image> decodeFile(const std::string& path, const std::string& name) {
    std::optional<std::string> bytes = FileUtils::readFile(path);
    if (!bytes) return std::nullopt;
    return Image::decode(*bytes, name);
}

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkers = false;  // a browser build without threads cannot start one
#else
constexpr bool kWorkers = true;
#endif

}  // namespace

// An empty decoder turns host decoding off again, as the loaders test it before calling. It is
// asked by name and may return nothing, in which case the file is read instead.
void setPictureDecoder(PictureDecoder decoder) { pictureDecoder() = std::move(decoder); }

void prefetchImages(const std::vector<std::string>& resourceNames) {
    auto& jobs = prefetched();
    for (const std::string& name : resourceNames) {
        // A name listed twice starts one job, because the second pass finds the first. Held
        // textures are skipped too, including deferred pages.
        if (jobs.count(name) || TextureCache::instance().getTexture(name)) continue;
        // The path is resolved here: workers never touch the file helpers' settings.
        std::string path = FileUtils::instance().fullPathForResource(name);
        // The async policy starts the decode now; the default policy could put it off until get().
        // Path and name are captured by copy because both loop variables are gone before the
        // worker finishes.
        jobs[name].image = std::async(std::launch::async, [path, name] { return decodeFile(path, name); });
    }
}

// Blocks until running decodes end, since a future from std::async waits in its destructor.
void dropPrefetchedImages() { prefetched().clear(); }

std::vector<std::string> atlasPicturesAtResourceRoot() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(FileUtils::instance().resourceRoot(), ec)) {
        if (entry.path().extension() != ".plist") continue;
        std::optional<std::string> text = FileUtils::readFile(entry.path().string());
        // A plain text search is cheaper than parsing every plist just to find out that it holds
        // no frames.
        if (!text || text->find("<key>frames</key>") == std::string::npos) continue;  // not an atlas
        std::optional<PlistValue> root = parsePlist(*text, entry.path().filename().string());
        if (!root) continue;
        std::string picture = (*root)["metadata"]["textureFileName"].asString();
        if (!picture.empty()) out.push_back(picture);
    }
    return out;
}

// Tries a prefetched job first, then the host's decoder, then the file itself. A prefetched job
// settles the matter even when it failed: the other two are not tried in the same call.
Texture* loadTextureResource(const std::string& name) {
    std::optional<Image> image;
    auto& jobs = prefetched();
    auto job = jobs.find(name);
    if (job != jobs.end()) {
        // Waits if the worker is still busy. A future gives its value once, so the job is erased
        // and a later request for this name starts afresh.
        image = job->second.image.get();
        jobs.erase(job);
        if (!image && !FileUtils::instance().resourceExists(name)) {
            logLine("texture '%s': file not found", name.c_str());
            return nullptr;
        }
        if (!image) return nullptr;  // the worker logged why it could not decode
    } else if (pictureDecoder() && (image = pictureDecoder()(name))) {
        // decoded by the host
    } else {
        std::optional<std::string> bytes = FileUtils::instance().readResource(name);
        if (!bytes) {
            logLine("texture '%s': file not found", name.c_str());
            return nullptr;
        }
        image = Image::decode(*bytes, name);
        if (!image) return nullptr;
    }
    TextureCache& cache = TextureCache::instance();
    auto* texture = new Texture();
    // Size and opacity are copied before uploadImage, which may take the picture's buffer out of
    // the image.
    texture->width = image->width;
    texture->height = image->height;
    texture->opaque = image->opaque;
    texture->name = name;
    texture->id = cache.nextTextureId();
    if (RenderBackend* backend = cache.getBackend()) {
        if (!backend->uploadImage(*texture, *image))
            logLine("texture '%s': upload failed", name.c_str());
    }
    texture->autorelease();
    return texture;
}

// Reads just the header, so a page costs no decode until it is drawn, yet its frames can already
// be made from its size.
Texture* deferredTextureResource(const std::string& name) {
    TextureCache& cache = TextureCache::instance();
    if (Texture* held = cache.getTexture(name)) return held;
    if (std::optional<PictureSize> size = readPngSize(FileUtils::instance().fullPathForResource(name)))
        return cache.addDeferredTexture(name, size->width, size->height);
    logLine("texture '%s': missing or not a PNG, its frames are not drawn", name.c_str());
    // The placeholder is 1x1 because addTexture refuses an empty size. Holding it under the name
    // means further frames on the same page find it above, without another file access or log
    // line.
    Texture* texture = cache.addTexture(name, 1, 1);
    if (texture) texture->state = TextureState::Unavailable;
    return texture;
}

void loadDeferredTextureResources(const std::vector<Texture*>& textures) {
    // Images and workers share the index of the texture they belong to; fromFiles lists the
    // indices the host's decoder did not supply.
    std::vector<std::optional<Image>> images(textures.size());
    std::vector<std::size_t> fromFiles;
    for (std::size_t i = 0; i < textures.size(); ++i)
        if (!pictureDecoder() || !(images[i] = pictureDecoder()(textures[i]->name))) fromFiles.push_back(i);
    // The first file is decoded here, the others meanwhile on workers: a screen that needs
    // several pages waits for the slowest, not for their sum.
    std::vector<std::future<std::optional<Image>>> workers(textures.size());
    // With fromFiles holding 0, 2 and 3, picture 0 is left for this thread while 2 and 3 get
    // workers. Without worker support the loop does not run, and the next one decodes all three
    // here.
    for (std::size_t k = 1; kWorkers && k < fromFiles.size(); ++k) {
        const std::string& name = textures[fromFiles[k]]->name;
        std::string path = FileUtils::instance().fullPathForResource(name);
        workers[fromFiles[k]] = std::async(std::launch::async, [path, name] { return decodeFile(path, name); });
    }
    for (std::size_t i : fromFiles) {
        // A default-constructed future is not valid, which marks the pictures no worker was given.
        if (workers[i].valid()) continue;
        images[i] = decodeFile(FileUtils::instance().fullPathForResource(textures[i]->name), textures[i]->name);
    }
    // Collecting comes after this thread's own decode, so that waiting on a worker does not hold
    // that decode up.
    for (std::size_t i : fromFiles)
        if (workers[i].valid()) images[i] = workers[i].get();

    RenderBackend* backend = TextureCache::instance().getBackend();
    for (std::size_t i = 0; i < textures.size(); ++i) {
        Texture& texture = *textures[i];
        std::optional<Image>& image = images[i];
        // Set first so that every early continue below leaves the page undrawn; only the end of
        // the loop body makes it Ready. Either way it is no longer Deferred and the queue will not
        // request it again.
        texture.state = TextureState::Unavailable;
        if (!image) {
            // A file that is there but undecodable was logged by the decoder.
            if (!FileUtils::instance().resourceExists(texture.name))
                logLine("texture '%s': file not found, its frames are not drawn", texture.name.c_str());
            continue;
        }
        // A frame starting at x 512 on a page 1024 wide has u 0.5; on a picture 2048 wide that
        // would point at 1024.
        if (image->width != texture.width || image->height != texture.height) {
            // The frames' texture coordinates were made for the size the header gave.
            logLine("texture '%s': %dx%d, not the %dx%d its header gave; its frames are not drawn",
                    texture.name.c_str(), image->width, image->height, texture.width, texture.height);
            continue;
        }
        texture.opaque = image->opaque;
        // Having no backend is not a failure: a headless run still reaches Ready.
        if (backend && !backend->uploadImage(texture, *image)) {
            logLine("texture '%s': upload failed, its frames are not drawn", texture.name.c_str());
            continue;
        }
        texture.state = TextureState::Ready;
    }
}

// Decodes and uploads again into the same Texture objects, so frames that point at them stay
// valid. Returns how many Ready textures could not be restored; without a backend that is each of
// them.
int reloadTextureResources() {
    TextureCache& cache = TextureCache::instance();
    RenderBackend* backend = cache.getBackend();
    int failed = 0;
    cache.forEachTexture([&](Texture& texture) {
        // A page never drawn stays for its first draw to load; one that failed stays failed.
        if (texture.state != TextureState::Ready) return;
        texture.handle = 0;  // the old handle died with the old context
        std::optional<std::string> bytes = FileUtils::instance().readResource(texture.name);
        std::optional<Image> image = bytes ? Image::decode(*bytes, texture.name) : std::nullopt;
        if (!image || !backend || !backend->uploadImage(texture, *image)) {
            logLine("texture '%s': could not be restored", texture.name.c_str());
            ++failed;
        }
    });
    return failed;
}

// A bad frame is skipped and the rest still load, but a missing frames dict or main picture fails
// the whole atlas.
bool loadAtlasFromPlist(const PlistValue& root, const std::string& plistName, SpriteFrameCache& cache) {
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        logLine("atlas '%s': no frames dict", plistName.c_str());
        return false;
    }
    const PlistValue& meta = root["metadata"];
    std::string textureFile = meta["textureFileName"].asString();
    if (textureFile.empty()) {
        // Older exports leave the picture's name out; it then sits beside the plist.
        std::string base = plistName;
        // For "ui/hud.plist" the extension goes first, then the folder, giving "hud.png". The
        // folder has to go because resourceSibling puts it back; left in, the result would be
        // "ui/ui/hud.png".
        std::size_t dot = base.find_last_of('.');
        if (dot != std::string::npos) base.resize(dot);
        textureFile = base.substr(base.find_last_of('/') == std::string::npos ? 0 : base.find_last_of('/') + 1) + ".png";
    }
    Texture* texture = TextureCache::instance().addImage(resourceSibling(plistName, textureFile));
    if (!texture) {
        logLine("atlas '%s': texture '%s' unavailable", plistName.c_str(), textureFile.c_str());
        return false;
    }
    int added = 0;
    for (std::size_t i = 0; i < frames.keys().size(); ++i) {
        const std::string& name = frames.keys()[i];
        const PlistValue& entry = frames.at(i);
        // A frame may name its own page. The name is compared as written in the plist, before the
        // folder is added, and an empty or matching one uses the main picture; others become
        // deferred textures.
        std::string page = entry["texture"].asString();
        Texture* frameTexture =
            page.empty() || page == textureFile ? texture : deferredTextureResource(resourceSibling(plistName, page));
        if (!frameTexture) continue;
        std::optional<Rect> rect = parsePlistRect(entry["frame"].asString());
        if (!rect) {
            logLine("atlas '%s': frame '%s' has no valid rect, skipped", plistName.c_str(), name.c_str());
            continue;
        }
        // Only the rect is required. A missing or unreadable offset counts as zero, and a missing
        // source size as the rect's own size, which describes an untrimmed picture.
        Vec2 offset = parsePlistPoint(entry["offset"].asString()).value_or(Vec2());
        Size source = parsePlistSize(entry["sourceSize"].asString()).value_or(rect->size);
        bool rotated = entry["rotated"].asBool(false);
        if (SpriteFrame* frame = SpriteFrame::create(frameTexture, *rect, rotated, offset, source)) {
            frame->setBlank(entry["blank"].asBool(false));
            cache.addSpriteFrame(frame, name);
            ++added;
        }
    }
    // An atlas listing no frames counts as loaded, but one whose three frames all lack a valid
    // rect does not.
    return added > 0 || frames.keys().empty();
}

bool loadAtlasResource(const std::string& plistName, SpriteFrameCache& cache) {
    std::optional<PlistValue> root = loadPlistResource(plistName);
    if (!root) return false;
    return loadAtlasFromPlist(*root, plistName, cache);
}

}  // namespace eng
