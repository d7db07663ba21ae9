#pragma once
// How one atlas is split into pages (art/pages.json): the first page is decoded when the game
// starts, the others when a frame of theirs is first drawn.
#include "tools/artgen/Pictures.h"

#include <string>
#include <vector>

namespace artgen {

struct PageRecipe {
    std::string picture;              // file name, beside the plist
    std::vector<std::string> frames;  // claims these frames by name
    std::string words;                // claims the text pictures of this language
    bool rest = false;                // claims every frame still left
};

// The pages of `group` in art/pages.json; one page holding everything when the group has none.
std::vector<PageRecipe> loadPageRecipes(const std::string& artDir, const std::string& group,
                                        const std::string& singlePicture);

// The page of every frame (same order): the first page that claims it. Stops the build when a
// listed frame does not exist or a frame is left on no page.
std::vector<size_t> assignPages(const std::vector<NamedImage>& frames, const std::vector<PageRecipe>& pages);

}  // namespace artgen
