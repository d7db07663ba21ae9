#pragma once
// A ring that follows a picture's own silhouette: what marks a candy of the group a click
// would pop, so the mark keeps the candy's shape (a heart stays a heart) instead of turning
// every candy into the same square.
#include <json/json.h>

#include <string>

#include "tools/artgen/Image.h"

namespace artgen {

// `spec`: "size" (the square picture made, the source centred in it), "width" (the ring's
// width outside the silhouette), "colour" and "rim" (#rrggbb: the ring and the thin dark line
// round it, which keeps it clear on pale backgrounds). The ring also covers `inset` pixels of
// the silhouette's own edge, so no gap shows between the two.
Image outlineOf(const Image& source, const Json::Value& spec, const std::string& where);

}  // namespace artgen
