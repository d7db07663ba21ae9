/*
 * Turns the entries of pictures.json into named pictures. A call loads the recipes afresh and
 * walks one group; for each entry an SVG document is taken from a file or a template, its
 * variables are filled in, and it is drawn at the size the entry asks for. Entries with text go
 * through layoutText, which measures the expanded document and shrinks the font until the words
 * fit. textHeights shares that layout but measures a probe letter instead of drawing, so it must
 * name frames the same way as runEntry.
 */
#include "tools/artgen/Pictures.h"

#include "tools/artgen/Json.h"
#include "tools/artgen/Outline.h"
#include "tools/artgen/Plist.h"
#include "tools/artgen/SvgRender.h"

#include <cmath>
#include <map>

namespace artgen {

namespace {

// These family names enter the SVG through the FONT variable. Another font would change the
// measured widths, and with them the fitted sizes.
const char* kChineseFont = "WenQuanYi Micro Hei";
const char* kLatinFont = "DejaVu Sans";

// The folder travels with the parsed recipes because templates and SVG files are looked up below
// it.
struct Recipes {
    Json::Value root;
    std::string artDir;
};

Recipes loadRecipes(const std::string& artDir) {
    return Recipes{loadJson(artDir + "/pictures.json"), artDir};
}

// The palette is read first and the entry's own vars are written over it, so an entry can replace
// a single palette colour and keep the rest.
std::map<std::string, std::string> entryVars(const Recipes& r, const Json::Value& entry, const std::string& where) {
    std::map<std::string, std::string> vars;
    if (entry.isMember("palette")) {
        const Json::Value& palettes = need(r.root, "palettes", "pictures.json");
        std::string name = entry["palette"].asString();
        // Checked here because a const jsoncpp lookup of a missing member gives a null value,
        // which would look like an empty palette.
        if (!palettes.isMember(name)) fail(where + ": unknown palette " + name);
        for (const auto& k : palettes[name].getMemberNames()) vars[k] = palettes[name][k].asString();
    }
    if (entry.isMember("vars"))
        for (const auto& k : entry["vars"].getMemberNames()) vars[k] = entry["vars"][k].asString();
    return vars;
}

std::string templateText(const Recipes& r, const std::string& name) {
    return readFile(r.artDir + "/templates/" + name + ".svg");
}

Image renderSized(const std::string& svg, const Json::Value& entry, const std::string& where) {
    SvgSize size = svgIntrinsicSize(svg, where);
    // Each side falls back on its own: an SVG of 40 by 30 whose entry sets only w to 80 is drawn
    // into 80 by 30.
    int w = int(numberOr(entry, "w", std::lround(size.width)));
    int h = int(numberOr(entry, "h", std::lround(size.height)));
    return renderSvg(svg, w, h, where);
}

// A text with n line breaks gives n + 1 entries, so even an empty text yields one line and
// layoutText can divide by the count.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (true) {
        size_t nl = text.find('\n', pos);
        lines.push_back(text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

// One language of a text picture laid out: the document and the font size its lines got.
struct TextLayout {
    std::string svg;
    // Kept so that glyphHeight can expand the same template again with just the words exchanged.
    std::map<std::string, std::string> vars;  // what filled the template (SIZE among them)
    std::string tpl;
    int w = 0, h = 0;
    double size = 0;
};

// A line too wide for the picture is set smaller until it fits, so a long English phrase
// never runs off its button.
TextLayout layoutText(const Recipes& r, const Json::Value& entry, const Json::Value& text, bool chinese,
                      const std::string& where) {
    TextLayout out;
    std::map<std::string, std::string>& vars = out.vars;
    vars = entryVars(r, entry, where);
    int w = out.w = int(need(entry, "w", where).asInt());
    int h = out.h = int(need(entry, "h", where).asInt());
    // Set after entryVars, so a palette or vars member with one of these names is overwritten.
    vars["W"] = std::to_string(w);
    vars["H"] = std::to_string(h);
    vars["FONT"] = chinese ? kChineseFont : kLatinFont;
    out.tpl = templateText(r, need(entry, "style", where).asString());

    // An array is not fitted: the size is taken from the entry as it stands. LINES is not set on
    // this path, and glyphHeight tells the two kinds of layout apart by that.
    if (text.isArray()) {
        // Several fixed captions (a HUD strip): the template places each one itself.
        for (Json::ArrayIndex i = 0; i < text.size(); ++i) vars["T" + std::to_string(i + 1)] = xmlEscape(text[i].asString());
        out.size = numberOr(entry, "size", 24);
        vars["SIZE"] = formatNumber(out.size);
        out.svg = expandTemplate(out.tpl, vars, where);
        return out;
    }

    std::vector<std::string> lines = splitLines(text.asString());
    // Without a given size the lines share 60 percent of the height: two lines in 100 pixels start
    // at 30.
    double size = numberOr(entry, "size", h * 0.6 / double(lines.size()));
    double tx = numberOr(entry, "tx", w / 2.0);
    double pad = numberOr(entry, "pad", 8);
    // The room for the words is the width less the padding on both sides, 184 for a width of 200
    // and the default pad, unless textw names it directly.
    double avail = numberOr(entry, "textw", w - 2 * pad);
    // At most four layouts are tried. SIZE, size and svg are stored together on each pass, so what
    // is returned belongs to one and the same attempt.
    for (int attempt = 0; attempt < 4; ++attempt) {
        double lineHeight = size * 1.22;
        double cy = numberOr(entry, "ty", h / 2.0);
        std::string tspans;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Centres the block of lines on cy, then moves down by 0.36 of the size because y in
            // SVG text is the baseline. Two lines of size 30 around 50 get baselines 42.5 and
            // 79.1. The casts to double matter: the unsigned difference would wrap for the upper
            // lines.
            double y = cy + (double(i) - (double(lines.size()) - 1) / 2.0) * lineHeight + size * 0.36;
            tspans += "<tspan x=\"" + formatNumber(std::round(tx * 10) / 10) + "\" y=\"" +
                      formatNumber(std::round(y * 10) / 10) + "\">" + xmlEscape(lines[i]) + "</tspan>";
        }
        vars["LINES"] = tspans;
        out.size = std::round(size * 10) / 10;
        vars["SIZE"] = formatNumber(out.size);
        out.svg = expandTemplate(out.tpl, vars, where);
        double ink = svgElementInkWidth(out.svg, "label", w, h, where);
        // No ink means there is nothing to measure, as with an empty text, and scaling by it would
        // divide by zero.
        if (ink <= avail || ink <= 0) break;
        // Scales by the overshoot, takes off 3 percent more because glyph widths need not shrink
        // exactly in step, and rounds down to a tenth. Size 30 with 230 pixels of ink in 184
        // becomes 23.2.
        size = std::floor(size * avail / ink * 0.97 * 10) / 10;
    }
    return out;
}

Image renderText(const Recipes& r, const Json::Value& entry, const Json::Value& text, bool chinese,
                 const std::string& where) {
    TextLayout layout = layoutText(r, entry, text, chinese, where);
    return renderSvg(layout.svg, layout.w, layout.h, where);
}

// How tall the letters of a laid-out text picture stand, in its pixels: the ink of one
// capital H (Latin) or of 国, an ideograph that fills its square (Chinese), set in the
// picture's own style at the size its lines got.
double glyphHeight(const TextLayout& layout, bool chinese, const std::string& where) {
    // Works on a copy, so the caller's layout keeps its own words.
    std::map<std::string, std::string> vars = layout.vars;
    const std::string probe = chinese ? "\xe5\x9b\xbd" : "H";
    if (!vars.count("LINES")) {
        // A HUD strip's captions: its template places them itself, all in one bold face and size.
        const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(layout.w) +
                                "\" height=\"" + std::to_string(layout.h) + "\"><text id=\"label\" x=\"" +
                                formatNumber(layout.w / 2.0) + "\" y=\"" + formatNumber(layout.h * 0.8) +
                                "\" font-family=\"" + vars["FONT"] + "\" font-weight=\"bold\" font-size=\"" +
                                vars["SIZE"] + "\">" + probe + "</text></svg>";
        return svgElementInkHeight(svg, "label", layout.w, layout.h, where);
    }
    const std::string tspan = "<tspan x=\"" + formatNumber(layout.w / 2.0) + "\" y=\"" +
                              formatNumber(layout.h / 2.0) + "\">" + probe + "</tspan>";
    // Only the words are replaced; font, SIZE and the template's styling stay as fitted, so the
    // probe is measured under the same conditions as the real lines.
    vars["LINES"] = tspan;
    return svgElementInkHeight(expandTemplate(layout.tpl, vars, where), "label", layout.w, layout.h, where);
}

std::string withLanguageDir(const std::string& lang, const std::string& name) { return lang + "/" + name; }

// Appends what one entry makes, in output order; the pictures are drawn only when `render` is set.
void runEntry(const Recipes& r, const Json::Value& entry, bool render, std::vector<NamedImage>& out) {
    std::string name = need(entry, "name", "pictures.json").asString();
    std::string where = "pictures.json entry " + name;
    if (entry.isMember("text")) {
        const Json::Value& text = entry["text"];
        bool langDirs = entry.get("lang_dirs", false).asBool();
        // With lang_dirs both languages keep the name and differ by folder, and zh_name and
        // en_name are not read. Otherwise the Chinese picture defaults to the plain name and the
        // English one to its _2 twin. textHeights repeats this choice, so a change here has to be
        // made there too.
        std::string zhName = langDirs ? withLanguageDir("zh", name) : stringOr(entry, "zh_name", name);
        std::string enName = langDirs ? withLanguageDir("en", name) : stringOr(entry, "en_name", englishName(name));
        // A language missing from the entry adds no picture; the other one does not stand in for
        // it.
        if (text.isMember("zh"))
            out.push_back({zhName, render ? renderText(r, entry, text["zh"], true, where + " (zh)") : Image(), "zh"});
        if (text.isMember("en"))
            out.push_back({enName, render ? renderText(r, entry, text["en"], false, where + " (en)") : Image(), "en"});
        return;
    }
    // The names-only path returns before any SVG or template is read, so an entry lacking both is
    // reported only when rendering.
    if (!render) {
        out.push_back({name, Image(), ""});
        return;
    }
    std::string svg;
    if (entry.isMember("svg")) {
        svg = readFile(r.artDir + "/" + entry["svg"].asString());
        std::map<std::string, std::string> vars = entryVars(r, entry, where);
        // Without variables the file is used as it is, and a literal ${ in it does not stop the
        // build.
        if (!vars.empty()) svg = expandTemplate(svg, vars, where);
    } else if (entry.isMember("template")) {
        svg = expandTemplate(templateText(r, entry["template"].asString()), entryVars(r, entry, where), where);
    } else {
        fail(where + ": needs \"svg\", \"template\" or \"text\"");
    }
    Image picture = renderSized(svg, entry, where);
    // The ring takes the place of the picture, and its dimensions come from the outline's size
    // instead of w and h.
    if (entry.isMember("outline")) picture = outlineOf(picture, entry["outline"], where);
    out.push_back({name, std::move(picture), ""});
}

std::vector<NamedImage> runGroup(const std::string& artDir, const std::string& group, bool render) {
    Recipes r = loadRecipes(artDir);
    const Json::Value& groups = need(r.root, "groups", "pictures.json");
    if (!groups.isMember(group)) fail("pictures.json has no group " + group);
    std::vector<NamedImage> out;
    for (const Json::Value& entry : groups[group]) runEntry(r, entry, render, out);
    std::map<std::string, int> seen;
    for (const auto& img : out)
        if (seen[img.name]++) fail("pictures.json: " + img.name + " is made twice in group " + group);
    return out;
}

}  // namespace

std::string englishName(const std::string& name) {
    // The last dot counts: a.b.png becomes a.b_2.png.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return name + "_2";
    return name.substr(0, dot) + "_2" + name.substr(dot);
}

std::vector<NamedImage> buildPictureGroup(const std::string& artDir, const std::string& group) {
    return runGroup(artDir, group, true);
}

std::vector<TextHeight> textHeights(const std::string& artDir, const std::string& group) {
    Recipes r = loadRecipes(artDir);
    const Json::Value& groups = need(r.root, "groups", "pictures.json");
    if (!groups.isMember(group)) fail("pictures.json has no group " + group);
    std::vector<TextHeight> out;
    for (const Json::Value& entry : groups[group]) {
        if (!entry.isMember("text")) continue;
        std::string name = need(entry, "name", "pictures.json").asString();
        std::string where = "pictures.json entry " + name;
        bool langDirs = entry.get("lang_dirs", false).asBool();
        // Chinese comes before English, the order in which runEntry adds them.
        for (const char* language : {"zh", "en"}) {
            if (!entry["text"].isMember(language)) continue;
            const bool chinese = std::string(language) == "zh";
            std::string frame = langDirs ? withLanguageDir(language, name)
                                         : chinese ? stringOr(entry, "zh_name", name)
                                                   : stringOr(entry, "en_name", englishName(name));
            TextLayout layout = layoutText(r, entry, entry["text"][language], chinese, where);
            out.push_back({frame, language, layout.size, glyphHeight(layout, chinese, where)});
        }
    }
    return out;
}

std::vector<std::string> pictureNames(const std::string& artDir, const std::string& group) {
    std::vector<std::string> names;
    // Goes through the same code as a real build, so both language variants are listed and
    // duplicate names are refused here too.
    for (auto& img : runGroup(artDir, group, false)) names.push_back(img.name);
    return names;
}

}  // namespace artgen
