/*
 * Turns the page list of one atlas group into recipes, then gives each frame a page index.
 * loadPageRecipes reads the JSON, and assignPages walks the resulting recipes in order, so a
 * page's place in the list decides who wins a contested frame. A bad list or a homeless frame ends
 * in fail(), so callers don't get a partial assignment.
 */
#include "tools/artgen/AtlasPages.h"

#include "tools/artgen/Json.h"

#include <algorithm>
#include <filesystem>

namespace artgen {

std::vector<PageRecipe> loadPageRecipes(const std::string& artDir, const std::string& group,
                                        const std::string& singlePicture) {
    const std::string path = artDir + "/pages.json";
    Json::Value root = std::filesystem::exists(path) ? loadJson(path) : Json::Value();
    if (!root.isMember(group)) return {PageRecipe{singlePicture, {}, "", true}};
    std::vector<PageRecipe> pages;
    for (const Json::Value& entry : root[group]) {
        PageRecipe page;
        page.picture = need(entry, "picture", "pages.json " + group).asString();
        for (const Json::Value& f : entry["frames"]) page.frames.push_back(f.asString());
        page.words = stringOr(entry, "words", "");
        page.rest = entry.get("rest", false).asBool();
        pages.push_back(std::move(page));
    }
    // A group that is present but empty stops here too; testing empty() first keeps front() off an
    // empty vector.
    if (pages.empty() || pages.front().picture != singlePicture)
        fail("pages.json " + group + ": the first page must be " + singlePicture + ", the name the game loads");
    return pages;
}

std::vector<size_t> assignPages(const std::vector<NamedImage>& frames, const std::vector<PageRecipe>& pages) {
    constexpr size_t kNone = size_t(-1);
    std::vector<size_t> out(frames.size(), kNone);
    // The first claim wins silently: a frame listed on page 0 stays there even if page 1 claims
    // its language.
    auto claim = [&](size_t frame, size_t page) {
        if (out[frame] == kNone) out[frame] = page;
    };
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const std::string& name : pages[p].frames) {
            auto it = std::find_if(frames.begin(), frames.end(), [&](const NamedImage& f) { return f.name == name; });
            if (it == frames.end()) fail("pages.json: " + pages[p].picture + " lists " + name + ", which no recipe makes");
            claim(size_t(it - frames.begin()), p);
        }
        // A "rest" page takes all that is still unclaimed at its turn, so pages placed after it
        // end up with no frames.
        for (size_t i = 0; i < frames.size(); ++i)
            if (pages[p].rest || (!pages[p].words.empty() && frames[i].language == pages[p].words)) claim(i, p);
    }
    for (size_t i = 0; i < frames.size(); ++i)
        if (out[i] == kNone) fail("pages.json: " + frames[i].name + " is on no page (add a \"rest\" page)");
    return out;
}

}  // namespace artgen
