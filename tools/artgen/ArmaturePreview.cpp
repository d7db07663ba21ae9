/*
 * Paints still pictures of armatures so a person can judge them by eye. renderArmaturePreviews
 * loads the atlases, backgrounds and Scenes.xml once and hands them to the functions that compose
 * screens, single armatures and movement strips. Each drawing starts from a map of bone poses,
 * either rest values or a movement sampled at one frame; drawArmature chains them into world
 * transforms, sorts the pictures by z and lets drawFrame blend them pixel by pixel. drawArmature
 * can also record a Box per shown bone, and the screens lay faces and words over those boxes, so
 * an armature has to be drawn before its boxes are read.
 */
#include "tools/artgen/ArmaturePreview.h"

#include "tools/artgen/AtlasReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace artgen {

namespace {

// The design area, measured from the bottom left with y up; at scale 1 one unit is one canvas
// pixel. Screens are painted on copies of the backgrounds, so those pictures need this size:
// positions use kH while drawFrame flips rows with the canvas's own height.
constexpr int kW = 640, kH = 960;

// A 2D transform without its constant last row. Order matters in then: scaling by 2 and then
// moving by 10 sends x = 3 to 16, the other way round to 26.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    Affine then(const Affine& o) const {  // this applied first, then o
        return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
                o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
};

// One bone's values relative to its parent: rot is in clockwise degrees, opacity runs from 0 to
// 255, and display indexes the bone's display list, with a negative value hiding the bone.
struct Pose {
    double x = 0, y = 0, sx = 1, sy = 1, rot = 0, opacity = 255;
    int display = 0;
};

using Frames = AtlasPictures;

Frames loadFrames(const std::string& resourceDir, const std::string& atlas) {
    return readAtlasPictures(resourceDir, atlas + ".plist");
}

// Draws a frame centred on the origin of `m` (design units, y up) onto the canvas.
void drawFrame(Image& canvas, const Frames& frames, const std::string& name, const Affine& m, double opacity,
               const uint8_t* tint) {
    // A name the atlas lacks draws nothing, so one absent picture leaves a gap and the rest of the
    // preview still appears.
    auto it = frames.frames.find(name);
    if (it == frames.frames.end()) return;
    const AtlasFrame& frame = it->second;
    const int fw = frame.w, fh = frame.h;
    // Canvas pixel -> design point -> frame pixel, through the inverse transform.
    double det = m.a * m.d - m.b * m.c;
    // A frame scaled to nothing has no inverse. This also absorbs the zero-size boxes that the
    // screens get when they look up a bone that was not recorded.
    if (std::fabs(det) < 1e-9) return;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    // The four transformed corners give the upright rectangle that encloses the turned frame, so
    // the loops below visit that part of the canvas and not all of it.
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (double cx : {-fw / 2.0, fw / 2.0})
        for (double cy : {-fh / 2.0, fh / 2.0}) {
            double px = m.a * cx + m.c * cy + m.tx, py = m.b * cx + m.d * cy + m.ty;
            minx = std::min(minx, px), maxx = std::max(maxx, px), miny = std::min(miny, py), maxy = std::max(maxy, py);
        }
    // Canvas rows run down while design y runs up, so the top edge maxy gives the first row.
    // Clamping keeps the loops on the canvas, and the + 1 takes in a last pixel that is partly
    // covered.
    for (int y = std::max(0, int(canvas.height - maxy)); y < std::min(canvas.height, int(canvas.height - miny) + 1); ++y)
        for (int x = std::max(0, int(minx)); x < std::min(canvas.width, int(maxx) + 1); ++x) {
            // Samples at the pixel's centre: on a canvas 960 high, row 0 stands for y = 959.5.
            // Taking the translation off first lets the four inverse factors do the rest.
            double px = x + 0.5 - m.tx, py = (canvas.height - y - 0.5) - m.ty;
            double lx = ia * px + ic * py, ly = ib * px + id * py;
            // Moves the origin from the frame's centre to its top left corner. For a frame 40
            // wide, lx = -20 gives column 0 and lx = 20 gives column 40, which the next test
            // rejects.
            int sx = int(std::floor(lx + fw / 2.0)), sy = int(std::floor(fh / 2.0 - ly));
            if (sx < 0 || sy < 0 || sx >= fw || sy >= fh) continue;
            const uint8_t* s = frames.pixel(frame, sx, sy);
            uint8_t px4[4] = {s[0], s[1], s[2], uint8_t(s[3] * opacity / 255.0)};
            // The tint replaces all four channels, alpha included, so a tinted frame shows as a
            // flat rectangle whatever its own pixels and opacity are.
            if (tint) std::copy_n(tint, 4, px4);
            blendPixel(canvas.at(x, y), px4);
        }
}

// Attributes left out fall back to a neutral pose: no offset or turn, full size, opaque, first
// display.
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


// Rest values of every bone; the first bone that starts hidden is shown, as the screens switch
// the mode title and caption strip on.
std::map<std::string, Pose> restPoses(const pugi::xml_node& arm) {
    std::map<std::string, Pose> pose;
    bool shownHidden = false;
    for (pugi::xml_node bone : arm.children("bone")) {
        Pose p = restPose(bone);
        // The flag limits this to one bone, the first hidden one in document order. Sampled
        // movements start from these poses too, so that bone stays visible in them until a key
        // sets its display.
        if (p.display < 0 && !shownHidden) p.display = 0, shownHidden = true;
        pose[bone.attribute("name").value()] = p;
    }
    return pose;
}

// One key with complete values. setsDisplay remembers whether the key itself named a display,
// which the filled-in pose can no longer tell.
struct ResolvedKey {
    int frame = 0;
    Pose pose;
    bool setsDisplay = false;
    std::string ease;
};

// A track's keys with every value filled in: a value a key leaves out keeps the previous one.
std::vector<ResolvedKey> resolveTrack(const pugi::xml_node& track, Pose current) {
    std::vector<ResolvedKey> keys;
    for (pugi::xml_node k : track.children("key")) {
        // The reference is what carries values along: each key overwrites part of the same pose
        // and a copy of it is stored. With x = 10 in one key and just y = 5 in the next, the
        // second is stored with x = 10 and y = 5. The first key fills its gaps from the pose
        // passed in.
        Pose& p = current;
        p.x = k.attribute("x").as_double(p.x);
        p.y = k.attribute("y").as_double(p.y);
        p.sx = k.attribute("scaleX").as_double(p.sx);
        p.sy = k.attribute("scaleY").as_double(p.sy);
        p.rot = k.attribute("rotation").as_double(p.rot);
        p.opacity = k.attribute("opacity").as_double(p.opacity);
        bool setsDisplay = bool(k.attribute("display"));
        if (setsDisplay) p.display = k.attribute("display").as_int();
        keys.push_back({k.attribute("frame").as_int(), p, setsDisplay, k.attribute("ease").as_string("linear")});
    }
    return keys;
}

double eased(const std::string& ease, double t) {
    const double pi = 3.14159265358979323846;
    if (ease == "sineIn") return 1 - std::cos(t * pi / 2);
    if (ease == "sineOut") return std::sin(t * pi / 2);
    if (ease == "sineInOut") return -0.5 * (std::cos(pi * t) - 1);
    return t;
}

// The pose at `frame` of a movement, sampled the way the armature format describes.
std::map<std::string, Pose> sampledPose(const pugi::xml_node& arm, const pugi::xml_node& movement, double frame) {
    std::map<std::string, Pose> pose = restPoses(arm);
    for (pugi::xml_node t : movement.children("track")) {
        Pose& p = pose[t.attribute("bone").value()];
        std::vector<ResolvedKey> keys = resolveTrack(t, p);
        if (keys.empty()) continue;
        // Display switches in steps and is never blended, so it is worked out apart from the other
        // values and put back at the end, after p has been overwritten. The last key at or before
        // the frame that names a display wins; until then the rest display holds. This relies on
        // the keys being in frame order.
        int display = p.display;
        for (const auto& k : keys)
            if (k.setsDisplay && k.frame <= frame) display = k.pose.display;
        // Outside the keyed range the nearest key's pose is held.
        if (frame <= keys.front().frame) p = keys.front().pose;
        else if (frame >= keys.back().frame) p = keys.back().pose;
        else
            for (size_t i = 0; i + 1 < keys.size(); ++i)
                if (frame >= keys[i].frame && frame < keys[i + 1].frame) {
                    // The curve belongs to the key that opens the segment. With keys at 0 and 20,
                    // frame 5 is a quarter of the way, so a linear x from 0 to 100 reads 25. The
                    // test above admits no segment of zero length, so the divisor is positive.
                    double u = eased(keys[i].ease, (frame - keys[i].frame) / double(keys[i + 1].frame - keys[i].frame));
                    const Pose &a = keys[i].pose, &b = keys[i + 1].pose;
                    auto mix = [u](double x, double y) { return x + (y - x) * u; };
                    p = Pose{mix(a.x, b.x), mix(a.y, b.y), mix(a.sx, b.sx), mix(a.sy, b.sy), mix(a.rot, b.rot), mix(a.opacity, b.opacity), 0};
                }
        p.display = display;
    }
    return pose;
}

// The settled pose: the last frame of the first movement (the rest pose when there is none).
std::map<std::string, Pose> settledPose(const pugi::xml_node& arm) {
    pugi::xml_node m = arm.child("movement");
    return m ? sampledPose(arm, m, m.attribute("duration").as_double(0)) : restPoses(arm);
}

// An upright rectangle. A default Box has no size, and a picture scaled to it is not drawn.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;  // centre and size in design units
};

// Draws one armature onto `canvas` with its origin at (ox, oy) and uniform `scale`; fills
// `boxes` with the settled box of every bone (display rectangle through the bone transform).
void drawArmature(Image& canvas, const pugi::xml_node& arm, const Frames& frames, bool english, double ox, double oy,
                  double scale, bool tintBoxes, std::map<std::string, Box>* boxes,
                  const std::map<std::string, Pose>* posed = nullptr) {
    Affine root{scale, 0, 0, scale, ox, oy};

    // The settled pose: the last key of every track of the first movement.
    std::map<std::string, Pose> pose = posed ? *posed : settledPose(arm);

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
        // Bones are resolved in one pass, so a parent has to be listed before its children:
        // looking up one not yet reached would yield a plain identity, without the root's origin
        // and scale.
        Affine parentWorld = parent.empty() ? root : world[parent];
        world[b] = local.then(parentWorld);
        std::vector<std::string> displays;
        for (pugi::xml_node d : bone.children("display")) displays.push_back(d.attribute("name").value());
        int shown = p.display;
        // English art is recognised by a second display whose name contains "_2.png". It replaces
        // display 0 alone, so a hidden bone stays hidden and another chosen display is kept.
        if (english && displays.size() >= 2 && shown == 0 && displays[1].find("_2.png") != std::string::npos) shown = 1;
        // Skipped after the world transform is stored, so the children of a hidden bone still
        // follow it.
        if (shown < 0 || shown >= int(displays.size())) continue;
        bool box = displays[size_t(shown)] == "sprites-hitbox.png";
        if (boxes) {
            auto it = frames.frames.find(displays[size_t(shown)]);
            if (it != frames.frames.end()) {
                const Affine& m = world[b];
                double hw = it->second.w / 2.0, hh = it->second.h / 2.0;
                // Half extents of the turned rectangle. A 100 x 40 frame turned by 90 degrees gets
                // ex = 20 and ey = 50, hence a box 40 wide and 100 high.
                double ex = std::fabs(m.a) * hw + std::fabs(m.c) * hh, ey = std::fabs(m.b) * hw + std::fabs(m.d) * hh;
                (*boxes)[b] = Box{m.tx, m.ty, 2 * ex, 2 * ey};
            }
        }
        items.push_back({bone.attribute("z").as_int(0), order++, displays[size_t(shown)], world[b], p.opacity, box});
    }
    // Low z is painted first and ends up underneath; the stable sort keeps bones of equal z in
    // document order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    const uint8_t boxTint[4] = {40, 200, 255, 90};
    for (const Item& it : items) {
        // Composed screens leave the hit boxes unpainted, yet their boxes were already recorded
        // above, which is how faces can be laid over them.
        if (it.box && !tintBoxes) continue;
        drawFrame(canvas, frames, it.frame, it.m, it.opacity, it.box ? boxTint : nullptr);
    }
}

Image renderOne(const pugi::xml_node& arm, const Frames& frames, const Image& background, bool english) {
    Image canvas = background;
    std::string name = arm.attribute("name").value();
    // Where the screens put the origin: bars hang from the corners, everything else is centred.
    double ox = kW / 2.0, oy = kH / 2.0;
    // With y up, kH is the top edge, so the upper bar hangs down from the top left corner.
    if (name == "scene_block_up") ox = 0, oy = kH;
    if (name == "scene_block_down") ox = 0, oy = 0;
    drawArmature(canvas, arm, frames, english, ox, oy, 1.0, true, nullptr);
    return canvas;
}

// A frame stretched over a box, as the screens stretch button faces and pictures.
void drawOnBox(Image& canvas, const Frames& frames, const std::string& frame, const Box& box, double fill = 1.0) {
    auto it = frames.frames.find(frame);
    if (it == frames.frames.end()) return;
    // Taking the smaller ratio for both axes keeps the picture's proportions: a 100 x 50 frame in
    // an 80 x 80 box gets 0.8 and covers 80 x 40.
    double s = std::min(box.w / it->second.w, box.h / it->second.h) * fill;
    drawFrame(canvas, frames, frame, Affine{s, 0, 0, s, box.x, box.y}, 255, nullptr);
}

// An unknown name gives a null node, which has no bones to walk, so drawing it leaves the canvas
// as it was.
pugi::xml_node findArmature(const pugi::xml_document& doc, const std::string& name) {
    return doc.child("armatures").find_child_by_attribute("armature", "name", name.c_str());
}

// The classic screen put together the way the game builds it: bars, item faces, mascots, board.
Image composeGameScreen(const pugi::xml_document& doc, const Frames& scenes, const Frames& stars, const Image& bg,
                        bool english) {
    Image canvas = bg;
    std::map<std::string, Box> up, down;
    // Painting order is layering: the lower bar goes under the board, the upper bar over it, and
    // the faces come last because they need the boxes both bars fill in.
    drawArmature(canvas, findArmature(doc, "scene_block_down"), scenes, english, 0, 0, 1.0, false, &down);
    const char* pieces[] = {"red.png", "yellow.png", "green.png", "blue.png", "purple.png"};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            // For row 2, column 3 this is (14 + 9 + 2) % 5 = 0, a red piece. Ten 64-unit cells
            // span the full width and reach from y = 106 to 746.
            int c = (row * 7 + col * 3 + (row * col) % 4) % 5;  // a fixed, mixed board
            drawFrame(canvas, stars, pieces[c], Affine{1, 0, 0, 1, 64.0 * col + 32, 106.0 + 64 * row + 32}, 255, nullptr);
        }
    drawArmature(canvas, findArmature(doc, "scene_block_up"), scenes, english, 0, kH, 1.0, false, &up);
    const std::pair<const char*, const char*> items[] = {{"box_bomb", "sprites-btn_bomb.png"}, {"box_brush", "sprites-btn_brush.png"},
                                                         {"box_refresh", "sprites-btn_refresh.png"}, {"box_lightning", "sprites-btn_lightning.png"}};
    for (auto [box, face] : items) drawOnBox(canvas, scenes, face, down[box]);
    drawOnBox(canvas, scenes, "sprites-game_stop.png", up["box_pause"]);
    const char* bodies[] = {"blue", "red", "yellow"};
    const double xs[] = {kW * 0.5, kW / 5.0, kW * 4.0 / 5.0}, scales[] = {0.45, 0.35, 0.32};
    double standY = (kH + 640 + 106 - 124) / 2.0;
    for (int i = 0; i < 3; ++i) {
        std::string c = bodies[i];
        double s = scales[i];
        drawFrame(canvas, scenes, "sprites-body_" + c + ".png", Affine{s, 0, 0, s, xs[i], standY}, 255, nullptr);
        drawFrame(canvas, scenes, "sprites-face_normal_" + c + ".png", Affine{s, 0, 0, s, xs[i], standY - 12 * s}, 255, nullptr);
    }
    return canvas;
}

// The main menu with the pictures the menu lays over its boxes.
Image composeMainMenu(const pugi::xml_document& doc, const Frames& scenes, const Image& bg, const Image& sound,
                      bool english) {
    Image canvas = bg;
    std::map<std::string, Box> boxes;
    drawArmature(canvas, findArmature(doc, "scene_main"), scenes, english, kW / 2.0, kH / 2.0, 1.0, false, &boxes);
    drawOnBox(canvas, scenes, "sprites-help.png", boxes["box_help"]);
    drawOnBox(canvas, scenes, "sprites-shop_option_close.png", boxes["box_close"]);
    const Box& e = boxes["box_effect"];
    // Turns a centre with y up into a top left corner with y down. For a picture 60 high centred
    // at y = 100, the row is 960 - 100 - 30 = 830.
    blendInto(canvas, sound, int(e.x - sound.width / 2.0), int(kH - e.y - sound.height / 2.0));
    const std::tuple<const char*, const char*, const char*> gifts[] = {
        {"btn_box_shop", "sprites-gift_box_bone_shop.png", "sprites-main_word_shop"},
        {"btn_box_draw", "sprites-gift_box_bone.png", "sprites-main_word_newgift"},
        {"btn_box_gift", "sprites-everydaygiftbox.png", "sprites-main_word_draw"}};
    for (auto [box, picture, word] : gifts) {
        const Box& b = boxes[box];
        // Offsets scale with the box: at a width of 80, s is 0.5, the picture sits 8.5 above the
        // centre and the word 34 below it.
        double s = b.w / 160.0;
        drawFrame(canvas, scenes, picture, Affine{s, 0, 0, s, b.x, b.y + 17 * s}, 255, nullptr);
        drawFrame(canvas, scenes, std::string(word) + (english ? "_2.png" : ".png"), Affine{s, 0, 0, s, b.x, b.y - 68 * s}, 255, nullptr);
    }
    // Both tables run in step with the item bones, whose names count from 1, hence the k - 1; a
    // ninth item needs an entry in each.
    const char* colours[] = {"red", "yellow", "green", "blue", "purple", "red", "green", "purple"};
    const double rotations[] = {-8, -16, 16, -5, -10, 8, 16, -8};
    for (int k = 1; k <= 8; ++k) {
        const Box& b = boxes["btn_box_item" + std::to_string(k)];
        double s = b.w / 170.0, r = -rotations[k - 1] * 3.14159265358979323846 / 180.0;
        Affine m{std::cos(r) * s, std::sin(r) * s, -std::sin(r) * s, std::cos(r) * s, b.x, b.y};
        std::string c = colours[k - 1];
        drawFrame(canvas, scenes, "sprites-body_" + c + ".png", m, 255, nullptr);
        // The 12-unit drop is applied before m, so it shrinks and turns with the body and the face
        // stays in place on a tilted mascot.
        drawFrame(canvas, scenes, "sprites-face_normal_" + c + ".png", Affine{1, 0, 0, 1, 0, -12}.then(m), 255, nullptr);
    }
    return canvas;
}

// Six moments of every movement of one armature, one movement a row, so a person can see the
// bars slide, the popups settle, the buttons squash and the lights step.
Image movementStrip(const pugi::xml_node& arm, const Frames& frames) {
    constexpr int kCellW = 180, kCellH = 180, kSamples = 6;
    std::vector<pugi::xml_node> moves;
    for (pugi::xml_node m : arm.children("movement")) moves.push_back(m);
    Image sheet(kCellW * kSamples, kCellH * std::max<int>(1, int(moves.size())));
    fill(sheet, Rgba{246, 240, 250, 255});
    // Fit by the settled boxes so every row uses the same scale.
    Image scratch(kW, kH);
    std::map<std::string, Box> boxes;
    drawArmature(scratch, arm, frames, false, 0, 0, 1.0, false, &boxes);
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (const auto& [name, b] : boxes) {
        minx = std::min(minx, b.x - b.w / 2), maxx = std::max(maxx, b.x + b.w / 2);
        miny = std::min(miny, b.y - b.h / 2), maxy = std::max(maxy, b.y + b.h / 2);
    }
    // Without boxes the limits would still hold their starting values and give a negative size;
    // this stand-by range gives a scale of 80.
    if (boxes.empty()) minx = miny = -1, maxx = maxy = 1;
    // Leaves 10 pixels free on each side. A settled size of 320 x 200 gives min(0.5, 0.8) = 0.5.
    double scale = std::min((kCellW - 20) / (maxx - minx), (kCellH - 20) / (maxy - miny));
    for (size_t row = 0; row < moves.size(); ++row) {
        double duration = moves[row].attribute("duration").as_double(1);
        for (int col = 0; col < kSamples; ++col) {
            // Each sample gets its own image, so parts that slide out of view are cut at the
            // cell's edge and do not spill over the neighbours.
            Image cell(kCellW, kCellH);
            fill(cell, Rgba{uint8_t(col % 2 ? 236 : 226), uint8_t(col % 2 ? 228 : 218), 245, 255});
            // Dividing by one less than the sample count includes both ends: a duration of 60 is
            // sampled at 0, 12, 24, 36, 48 and 60.
            std::map<std::string, Pose> pose = sampledPose(arm, moves[row], duration * col / (kSamples - 1));
            double ox = kCellW / 2.0 - (minx + maxx) / 2 * scale, oy = kCellH / 2.0 - (miny + maxy) / 2 * scale;
            drawArmature(cell, arm, frames, false, ox, oy, scale, false, nullptr, &pose);
            copyInto(sheet, cell, col * kCellW, int(row) * kCellH);
        }
    }
    return sheet;
}

}  // namespace

std::vector<Preview> renderArmaturePreviews(const std::string& resourceDir) {
    Frames frames = loadFrames(resourceDir, "Scenes");
    Frames stars = loadFrames(resourceDir, "stars");
    Image background = readImage(resourceDir + "/bg2.jpg");
    Image menuBackground = readImage(resourceDir + "/bg1.jpg");
    Image sound = readImage(resourceDir + "/btns/sound_on.png");
    pugi::xml_document doc;
    std::string xml = resourceDir + "/Scenes.xml";
    if (!doc.load_file(xml.c_str())) fail("preview: cannot read " + xml);
    std::vector<Preview> out;
    // The composed screens come first in the result, in both languages, followed by the single
    // armatures in document order, each with a strip if it has movements.
    for (bool english : {false, true}) {
        std::string lang = english ? "_en" : "_zh";
        out.push_back({"screen_game" + lang, composeGameScreen(doc, frames, stars, background, english)});
        out.push_back({"screen_menu" + lang, composeMainMenu(doc, frames, menuBackground, sound, english)});
    }
    for (pugi::xml_node arm : doc.child("armatures").children("armature")) {
        std::string name = arm.attribute("name").value();
        out.push_back({name + "_zh", renderOne(arm, frames, background, false)});
        out.push_back({name + "_en", renderOne(arm, frames, background, true)});
        if (arm.child("movement")) out.push_back({"moves_" + name, movementStrip(arm, frames)});
    }
    return out;
}

}  // namespace artgen
