/*
 * Small readers that turn built resource files into plain structs and maps for the tests. The
 * plist readers share one path: rootDict loads the document, then valueOf or a walk over the key
 * elements picks out the values, while fonts, PNG headers and MP3 streams are parsed by hand.
 * Failure is reported through an ok flag rather than an exception, and data read before the
 * failure may still be returned. Callers must therefore test the flag before using the result.
 */
#include "ResourceReaders.h"

#include <pugixml.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace arttest {

std::string resourcePath(const std::string& name) { return std::string(GR_BINARY_DIR) + "/resources/" + name; }

bool fileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return bool(in);
}

// A file that cannot be opened gives an empty string, just as an empty file does. Use fileExists
// to tell them apart.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// The document is passed in because nodes only point into it: it must live in the caller for as
// long as the returned node is used.
pugi::xml_node rootDict(pugi::xml_document& doc, const std::string& path, bool* ok) {
    *ok = bool(doc.load_file(path.c_str()));
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) *ok = false;
    return dict;
}

// The value element that follows a <key> in a plist dict.
pugi::xml_node valueOf(pugi::xml_node dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (key == k.text().get()) return k.next_sibling();
    // A missing key gives a null node, whose text reads as empty and whose children are null too.
    // Callers can therefore chain lookups without checking each step.
    return {};
}

}  // namespace

Atlas readAtlas(const std::string& path) {
    Atlas atlas;
    pugi::xml_document doc;
    bool ok = false;
    pugi::xml_node root = rootDict(doc, path, &ok);
    if (!ok) return atlas;
    pugi::xml_node frames = valueOf(root, "frames");
    pugi::xml_node meta = valueOf(root, "metadata");
    if (!frames || !meta) return atlas;
    atlas.texture = valueOf(meta, "textureFileName").text().get();
    if (std::sscanf(valueOf(meta, "size").text().get(), "{%d,%d}", &atlas.width, &atlas.height) != 2) return atlas;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node dict = k.next_sibling("dict");
        Rect r;
        // "{{10,20},{64,32}}" gives x 10, y 20, w 64, h 32. A space before the second inner brace
        // does not match, and the whole atlas is then rejected.
        if (std::sscanf(valueOf(dict, "frame").text().get(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) != 4) return atlas;
        atlas.frames[k.text().get()] = r;
        const std::string page = valueOf(dict, "texture").text().get();
        // A frame without its own texture entry lies on the main page, so pageOf has an entry for
        // all frames read.
        atlas.pageOf[k.text().get()] = page.empty() ? atlas.texture : page;
        // A plist boolean is the element itself, so its name is compared, not its text.
        if (std::string(valueOf(dict, "blank").name()) == "true") atlas.blank.insert(k.text().get());
    }
    // Set last, so a return from any earlier check leaves it untouched even if some frames were
    // already stored.
    atlas.ok = true;
    return atlas;
}

std::set<std::string> Atlas::pages() const {
    std::set<std::string> out{texture};
    for (const auto& entry : pageOf) out.insert(entry.second);
    return out;
}

std::map<std::string, std::string> readStringTable(const std::string& path, bool* ok) {
    std::map<std::string, std::string> table;
    pugi::xml_document doc;
    pugi::xml_node root = rootDict(doc, path, ok);
    if (!*ok) return table;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        // One value that is not a string spoils the result, but reading goes on and the table
        // still holds the other entries.
        if (std::string(v.name()) != "string") *ok = false;
        table[k.text().get()] = v.text().get();
    }
    return table;
}

std::map<std::string, std::string> readPlistValues(const std::string& path, bool* ok) {
    std::map<std::string, std::string> values;
    pugi::xml_document doc;
    pugi::xml_node root = rootDict(doc, path, ok);
    if (!*ok) return values;
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        std::string kind = v.name();
        // Booleans have no text, so the element's name stands in for it. A nested dict or array
        // has none either and is stored as an empty string.
        values[k.text().get()] = (kind == "true" || kind == "false") ? kind : std::string(v.text().get());
    }
    return values;
}

namespace {

// "key=value" pairs of one .fnt line; quoted values lose their quotes.
std::map<std::string, std::string> fntFields(const std::string& line) {
    std::map<std::string, std::string> out;
    // Starts at the first space, which skips the tag word. A line without a space has no fields.
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        size_t end;
        std::string value;
        // Quotes allow spaces inside a value: file="a b.png" gives a b.png. An unquoted value ends
        // at the next space or at the end of the line.
        if (eq + 1 < line.size() && line[eq + 1] == '"') {
            end = line.find('"', eq + 2);
            value = line.substr(eq + 2, end - eq - 2);
            ++end;
        } else {
            end = line.find(' ', eq);
            value = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
        }
        out[key] = value;
        i = end;
    }
    return out;
}

}  // namespace

Font readFnt(const std::string& path) {
    Font font;
    std::ifstream in(path);
    if (!in) return font;
    std::string line;
    bool sawInfo = false, sawCommon = false;
    while (std::getline(in, line)) {
        std::string tag = line.substr(0, line.find(' '));
        auto f = fntFields(line);
        try {
            if (tag == "info") sawInfo = true;
            if (tag == "common") {
                sawCommon = true;
                font.scaleW = std::stoi(f.at("scaleW"));
                font.scaleH = std::stoi(f.at("scaleH"));
                font.lineHeight = std::stoi(f.at("lineHeight"));
                // More than one page is refused, because Font holds a single page name.
                if (std::stoi(f.at("pages")) != 1) return font;
            }
            if (tag == "page") font.page = f.at("file");
            if (tag == "char") {
                Rect r{std::stoi(f.at("x")), std::stoi(f.at("y")), std::stoi(f.at("width")), std::stoi(f.at("height"))};
                // The result is dropped on purpose: the call only proves that the field exists and
                // starts with a number, since at and stoi both throw otherwise.
                std::stoi(f.at("xoffset"));
                std::stoi(f.at("yoffset"));
                std::stoi(f.at("xadvance"));
                font.chars[char32_t(std::stoul(f.at("id")))] = r;
            }
        } catch (const std::exception&) {
            return font;  // a missing or unreadable field: not a font the engine can use
        }
    }
    font.ok = sawInfo && sawCommon && !font.page.empty();
    return font;
}

PngSize readPngSize(const std::string& path) {
    PngSize size;
    std::string bytes = readBytes(path);
    // The 24 bytes are the 8-byte signature, the chunk length, the "IHDR" tag, then width and
    // height. Nothing after them is looked at, so this does not prove that the picture decodes.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) return size;
    auto be32 = [&](size_t at) {
        // Big-endian: bytes 00 00 08 00 give 2048. The cast through uint8_t stops a byte of 0x80
        // or more from being sign-extended where char is signed.
        return int((uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                   (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3])));
    };
    size.width = be32(16);
    size.height = be32(20);
    size.ok = true;
    return size;
}

Mp3Info readMp3(const std::string& path) {
    Mp3Info info;
    std::string b = readBytes(path);
    size_t pos = 0;
    if (b.size() > 10 && b.compare(0, 3, "ID3") == 0) {
        // The tag size has seven bits per byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257, so with the
        // 10-byte header the audio starts at 267.
        size_t tag = (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) | size_t(b[9] & 0x7f);
        pos = 10 + tag;
    }
    static const int kRates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1};
    static const int kRates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1};
    static const int kSample1[] = {44100, 48000, 32000, -1};
    long long samples = 0;
    while (pos + 4 <= b.size()) {
        uint32_t h = (uint32_t(uint8_t(b[pos])) << 24) | (uint32_t(uint8_t(b[pos + 1])) << 16) |
                     (uint32_t(uint8_t(b[pos + 2])) << 8) | uint32_t(uint8_t(b[pos + 3]));
        // A frame must start exactly where the last one ended. Stray bytes between or after frames
        // are an error, not something to search past.
        if ((h >> 21) != 0x7FF) return info;
        int version = int((h >> 19) & 3), layer = int((h >> 17) & 3);
        int rateIndex = int((h >> 12) & 15), srIndex = int((h >> 10) & 3), pad = int((h >> 9) & 1);
        if (layer != 1 || version == 1) return info;  // layer III only; version 1 is reserved
        bool mpeg1 = version == 3;
        int rate = mpeg1 ? kRates1[rateIndex] : kRates2[rateIndex];
        int sr = kSample1[srIndex];
        // Rate index 0 gives no bitrate to compute a length from, and -1 marks the invalid index,
        // so both are refused before the division.
        if (rate <= 0 || sr < 0) return info;
        if (!mpeg1) sr /= (version == 2 ? 2 : 4);
        // At 128 kbit/s and 44100 Hz, 144 * 128 * 1000 / 44100 rounds down to 417 bytes, or 418
        // with padding. The rounding matters, as the next header is read right there.
        size_t length = size_t((mpeg1 ? 144 : 72) * rate * 1000 / sr + pad);
        if (pos + length > b.size()) return info;
        pos += length;
        samples += mpeg1 ? 1152 : 576;
        ++info.frames;
        info.sampleRate = sr;
    }
    // One to three leftover bytes end the loop without an error, so the position must also match
    // the end of the file.
    info.ok = info.frames > 0 && pos == b.size();
    info.seconds = info.sampleRate ? double(samples) / info.sampleRate : 0;
    return info;
}

std::map<std::string, Armature> readArmatures(const std::string& path, bool* ok) {
    std::map<std::string, Armature> out;
    pugi::xml_document doc;
    *ok = bool(doc.load_file(path.c_str())) && doc.child("armatures");
    for (pugi::xml_node a : doc.child("armatures").children("armature")) {
        // Two armatures with the same name share one entry, and their bones and movements are
        // merged.
        Armature& arm = out[a.attribute("name").value()];
        for (pugi::xml_node b : a.children("bone")) {
            Bone bone{b.attribute("name").value(), b.attribute("parent").value(), {}};
            for (pugi::xml_node d : b.children("display"))
                bone.displays.emplace_back(d.attribute("type").as_string("frame"), d.attribute("name").value());
            arm.bones.push_back(bone);
        }
        for (pugi::xml_node m : a.children("movement")) arm.movements.insert(m.attribute("name").value());
    }
    return out;
}

std::vector<char32_t> utf8CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length: 110 means two bytes, 1110 three, anything
        // else above 0x7F four.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // Each following byte adds six bits: E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D. A
        // sequence cut off by the end of the string stops early and yields what was gathered.
        for (int k = 1; k < len && i + size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

}  // namespace arttest
