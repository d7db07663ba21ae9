/*
 * Builds a JSON table of letter heights from three sources: what textHeights reports for pictures,
 * text found inside the SVG files that recipes name, and what fontHeights reports for bitmap
 * fonts. The first two share the "pictures" object, so an SVG entry writes its language and glyph
 * over those of a text picture with the same name. SVG heights are worked out from the font size,
 * the scale and one measured letter, not from the drawn picture.
 */
#include "tools/artgen/TextHeights.h"

#include "tools/artgen/BitmapFonts.h"
#include "tools/artgen/Image.h"
#include "tools/artgen/Json.h"
#include "tools/artgen/Pictures.h"
#include "tools/artgen/SvgRender.h"

#include <json/json.h>

#include <cmath>
#include <regex>

namespace artgen {

namespace {

// The cap height of a bold face per unit of font size, from librsvg's own setting of an H.
double capShare(const std::string& family, const std::string& where) {
    const std::string probe = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">"
                              "<text id=\"label\" x=\"20\" y=\"150\" font-family=\"" + family +
                              "\" font-weight=\"bold\" font-size=\"100\">H</text></svg>";
    // The probe is drawn at its own 200 × 200, so a unit is a pixel, and dividing by the font size
    // of 100 leaves a share: an H with 72 pixels of ink gives 0.72.
    return svgElementInkHeight(probe, "label", 200, 200, where) / 100.0;
}

// A picture drawn from an SVG file that sets digits itself (prizes, card faces, the price
// tag): the cap height of its largest <text>, scaled from the file's viewBox to the picture.
double svgDigitsHeight(const std::string& artDir, const Json::Value& entry, const std::string& where) {
    const std::string svg = readFile(artDir + "/" + entry["svg"].asString());
    // [^>]* keeps a match inside one tag. Attributes must be double-quoted, with font-family
    // before font-size, or the text is not counted.
    static const std::regex text(R"re(<text[^>]*font-family="([^"]+)"[^>]*font-size="([0-9.]+)")re");
    static const std::regex viewBox(R"re(viewBox="[-0-9.]+ [-0-9.]+ ([0-9.]+) ([0-9.]+)")re");
    double largest = 0;
    std::string family;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        if (std::stod((*it)[2]) > largest) {
            largest = std::stod((*it)[2]);
            family = (*it)[1];
        }
    if (largest <= 0) return 0;
    const SvgSize size = svgIntrinsicSize(svg, where);
    double scale = 1;
    std::smatch box;
    // With a largest text of 40 units, a viewBox 100 high and an h of 200, the scale is 2; a cap
    // share of 0.72 then gives 40 × 2 × 0.72 = 57.6. Without a viewBox the scale stays 1.
    if (std::regex_search(svg, box, viewBox) && std::stod(box[2]) > 0)
        scale = numberOr(entry, "h", size.height) / std::stod(box[2]);
    return largest * scale * capShare(family, where);
}

}  // namespace

void writeTextHeights(const std::string& artDir, const std::string& path) {
    Json::Value root(Json::objectValue);
    root["about"] = "glyph: cap height of H (Latin, and digits; language \"\" for a picture with only "
                    "digits) or height of the ideograph 国 (Chinese), in the picture's or the font's own pixels";
    Json::Value& pictures = root["pictures"] = Json::Value(Json::objectValue);
    for (const char* group : {"Scenes", "loose"})
        for (const TextHeight& t : textHeights(artDir, group)) {
            Json::Value& p = pictures[t.name];
            p["language"] = t.language;
            p["size"] = t.size;
            p["glyph"] = std::round(t.glyph * 100) / 100;
        }
    const Json::Value recipes = loadJson(artDir + "/pictures.json");
    for (const char* group : {"Scenes", "loose"})
        for (const Json::Value& entry : recipes["groups"][group]) {
            if (!entry.isMember("svg")) continue;
            const std::string name = entry["name"].asString();
            const double glyph = svgDigitsHeight(artDir, entry, "pictures.json entry " + name);
            // Zero, as when no text matched, leaves the picture out of the table instead of
            // listing a height of 0.
            if (glyph <= 0) continue;
            Json::Value& p = pictures[name];
            p["language"] = "";
            p["glyph"] = std::round(glyph * 100) / 100;
        }
    Json::Value& fonts = root["fonts"] = Json::Value(Json::objectValue);
    for (const FontHeight& f : fontHeights(artDir)) {
        Json::Value& p = fonts[f.name];
        p["language"] = f.language;
        p["size"] = f.size;
        p["glyph"] = std::round(f.glyph * 100) / 100;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = " ";
    writer["precision"] = 6;
    makeParentDirs(path);
    writeFileIfChanged(path, Json::writeString(writer, root) + "\n");
}

}  // namespace artgen
