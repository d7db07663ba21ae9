#include "tools/artgen/ArmaturePreview.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

namespace artgen {

namespace {

constexpr int kW = 640, kH = 960;

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Affine then(const Affine& o) const {  // this applied first, then o
        return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
                o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
};

struct Pose {
    double x = 0, y = 0, sx = 1, sy = 1, rot = 0, opacity = 255;
    int display = 0;
};

struct Frames {
    Image page;
    std::map<std::string, std::array<int, 4>> rects;
};

Frames loadFrames(const std::string& resourceDir) {
    Frames f;
    pugi::xml_document doc;
    std::string plist = resourceDir + "/Scenes.plist";
    if (!doc.load_file(plist.c_str())) fail("preview: cannot read " + plist);
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames") frames = k.next_sibling("dict");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node dict = k.next_sibling("dict");
        for (pugi::xml_node e = dict.child("key"); e; e = e.next_sibling("key"))
            if (std::string(e.text().get()) == "frame") {
                std::array<int, 4> r{};
                std::sscanf(e.next_sibling("string").text().get(), "{{%d,%d},{%d,%d}}", &r[0], &r[1], &r[2], &r[3]);
                f.rects[k.text().get()] = r;
            }
    }
    f.page = readImage(resourceDir + "/Scenes.png");
    return f;
}

// Draws a frame centred on the origin of `m` (design units, y up) onto the canvas.
void drawFrame(Image& canvas, const Frames& frames, const std::string& name, const Affine& m, double opacity,
               const uint8_t* tint) {
    auto it = frames.rects.find(name);
    if (it == frames.rects.end()) return;
    auto [fx, fy, fw, fh] = it->second;
    // Canvas pixel -> design point -> frame pixel, through the inverse transform.
    double det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-9) return;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (double cx : {-fw / 2.0, fw / 2.0})
        for (double cy : {-fh / 2.0, fh / 2.0}) {
            double px = m.a * cx + m.c * cy + m.tx, py = m.b * cx + m.d * cy + m.ty;
            minx = std::min(minx, px), maxx = std::max(maxx, px), miny = std::min(miny, py), maxy = std::max(maxy, py);
        }
    for (int y = std::max(0, int(kH - maxy)); y < std::min(kH, int(kH - miny) + 1); ++y)
        for (int x = std::max(0, int(minx)); x < std::min(kW, int(maxx) + 1); ++x) {
            double px = x + 0.5 - m.tx, py = (kH - y - 0.5) - m.ty;
            double lx = ia * px + ic * py, ly = ib * px + id * py;
            int sx = int(std::floor(lx + fw / 2.0)), sy = int(std::floor(fh / 2.0 - ly));
            if (sx < 0 || sy < 0 || sx >= fw || sy >= fh) continue;
            const uint8_t* s = frames.page.at(fx + sx, fy + sy);
            uint8_t px4[4] = {s[0], s[1], s[2], uint8_t(s[3] * opacity / 255.0)};
            if (tint) std::copy_n(tint, 4, px4);
            Image one(1, 1);
            std::copy_n(px4, 4, one.at(0, 0));
            blendInto(canvas, one, x, y);
        }
}

Pose restPose(const pugi::xml_node& bone) {
    Pose p;
    p.x = bone.attribute("x").as_double(0);
    p.y = bone.attribute("y").as_double(0);
    p.sx = bone.attribute("scaleX").as_double(1);
    p.sy = bone.attribute("scaleY").as_double(1);
    p.rot = bone.attribute("rotation").as_double(0);
    p.opacity = bone.attribute("opacity").as_double(255);
    p.display = bone.attribute("display").as_int(0);
    return p;
}

Image renderOne(const pugi::xml_node& arm, const Frames& frames, const Image& background, bool english) {
    Image canvas = background;
    std::string name = arm.attribute("name").value();
    // Where the screens put the origin: bars hang from the corners, everything else is centred.
    double ox = kW / 2.0, oy = kH / 2.0;
    if (name == "scene_block_up") ox = 0, oy = kH;
    if (name == "scene_block_down") ox = 0, oy = 0;
    Affine root{1, 0, 0, 1, ox, oy};

    // The settled pose: the last key of every track of the first movement.
    std::map<std::string, Pose> pose;
    bool shownHidden = false;
    for (pugi::xml_node bone : arm.children("bone")) {
        Pose p = restPose(bone);
        // The screens switch the mode title and caption strip on; show the first such bone.
        if (p.display < 0 && !shownHidden) p.display = 0, shownHidden = true;
        pose[bone.attribute("name").value()] = p;
    }
    if (pugi::xml_node m = arm.child("movement"))
        for (pugi::xml_node t : m.children("track")) {
            Pose& p = pose[t.attribute("bone").value()];
            for (pugi::xml_node k : t.children("key")) {
                p.x = k.attribute("x").as_double(p.x);
                p.y = k.attribute("y").as_double(p.y);
                p.sx = k.attribute("scaleX").as_double(p.sx);
                p.sy = k.attribute("scaleY").as_double(p.sy);
                p.rot = k.attribute("rotation").as_double(p.rot);
                p.opacity = k.attribute("opacity").as_double(p.opacity);
                if (k.attribute("display") && k.attribute("display").as_int() >= 0) p.display = k.attribute("display").as_int();
            }
        }

    std::map<std::string, Affine> world;
    struct Item {
        int z;
        int order;
        std::string frame;
        Affine m;
        double opacity;
        bool box;
    };
    std::vector<Item> items;
    int order = 0;
    for (pugi::xml_node bone : arm.children("bone")) {
        std::string b = bone.attribute("name").value();
        const Pose& p = pose[b];
        double r = -p.rot * 3.14159265358979323846 / 180.0;  // clockwise degrees in a y-up frame
        Affine local{std::cos(r) * p.sx, std::sin(r) * p.sx, -std::sin(r) * p.sy, std::cos(r) * p.sy, p.x, p.y};
        std::string parent = bone.attribute("parent").value();
        Affine parentWorld = parent.empty() ? root : world[parent];
        world[b] = local.then(parentWorld);
        std::vector<std::string> displays;
        for (pugi::xml_node d : bone.children("display")) displays.push_back(d.attribute("name").value());
        int shown = p.display;
        if (english && displays.size() >= 2 && shown == 0 && displays[1].find("_2.png") != std::string::npos) shown = 1;
        if (shown < 0 || shown >= int(displays.size())) continue;
        bool box = displays[size_t(shown)] == "sprites-hitbox.png";
        items.push_back({bone.attribute("z").as_int(0), order++, displays[size_t(shown)], world[b], p.opacity, box});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    const uint8_t boxTint[4] = {40, 200, 255, 90};
    for (const Item& it : items) drawFrame(canvas, frames, it.frame, it.m, it.opacity, it.box ? boxTint : nullptr);
    return canvas;
}

}  // namespace

std::vector<Preview> renderArmaturePreviews(const std::string& resourceDir) {
    Frames frames = loadFrames(resourceDir);
    Image background = readImage(resourceDir + "/bg2.jpg");
    pugi::xml_document doc;
    std::string xml = resourceDir + "/Scenes.xml";
    if (!doc.load_file(xml.c_str())) fail("preview: cannot read " + xml);
    std::vector<Preview> out;
    for (pugi::xml_node arm : doc.child("armatures").children("armature")) {
        std::string name = arm.attribute("name").value();
        out.push_back({name + "_zh", renderOne(arm, frames, background, false)});
        out.push_back({name + "_en", renderOne(arm, frames, background, true)});
    }
    return out;
}

}  // namespace artgen
