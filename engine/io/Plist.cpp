/*
 * Turns the text of an XML property list into a tree of values, and reads the brace-form points,
 * sizes and rectangles such text can hold. pugixml parses the whole document first, then a
 * recursive walk copies each element into a value. The first element the walk cannot accept ends
 * it, and the caller gets null instead of a partial tree. Lookups and conversions on a finished
 * tree report no errors: they end in a shared None or in the caller's fallback. One strict pair of
 * number parsers serves the typed elements, the conversions and the brace forms.
 */
#include "engine/io/Plist.h"

#include <cerrno>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {

// One None for every failed lookup, so operator[] can return a reference that outlives the call.
// It is not a Dict, so a further [] on it lands here again.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    // Both ends are inclusive, hence the + 1: " 12\n" has b = 1 and e = 2, and two characters are
    // kept.
    return s.substr(b, e - b + 1);
}

// The whole trimmed text must be one decimal number: "12px" stops at 'p' and is refused. `out` is
// written only on success.
bool toInteger(const std::string& text, int64_t& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    // strtoll reports overflow through errno but never clears it, so an error left by an earlier
    // call would fail a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool toReal(const std::string& text, double& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (*end != '\0') return false;
    out = v;
    return true;
}

// Walks one element into a value; on failure leaves a description in `error`.
bool readValue(const pugi::xml_node& node, PlistValue& out, std::string& error) {
    const std::string tag = node.name();
    if (tag == "dict") {
        out = PlistValue::dict();
        pugi::xml_node child = node.first_child();
        while (child) {
            // Stray text between the entries is skipped, not refused.
            if (child.type() != pugi::node_element) { child = child.next_sibling(); continue; }
            if (std::string(child.name()) != "key") {
                error = std::string("<").append(child.name()) + "> where a <key> was expected in a dict";
                return false;
            }
            std::string key = child.child_value();
            // The next element is the value whatever its tag, so a key followed directly by
            // another <key> fails below as an unsupported element.
            pugi::xml_node valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                error = "key '" + key + "' has no value";
                return false;
            }
            PlistValue value;
            if (!readValue(valueNode, value, error)) return false;
            // A key that appears twice keeps its first position and takes the last value.
            out.set(key, std::move(value));
            child = valueNode.next_sibling();
        }
        return true;
    }
    if (tag == "array") {
        out = PlistValue::array();
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue value;
            if (!readValue(child, value, error)) return false;
            out.append(std::move(value));
        }
        return true;
    }
    // A date stays as its text; nothing checks its form.
    if (tag == "string" || tag == "date") {
        out = PlistValue::string(node.child_value());
        return true;
    }
    if (tag == "integer") {
        int64_t v = 0;
        // An empty <integer/> fails here too, since blank text is no number.
        if (!toInteger(node.child_value(), v)) {
            error = "bad <integer> '" + std::string(node.child_value()) + "'";
            return false;
        }
        out = PlistValue::integer(v);
        return true;
    }
    if (tag == "real") {
        double v = 0;
        if (!toReal(node.child_value(), v)) {
            error = "bad <real> '" + std::string(node.child_value()) + "'";
            return false;
        }
        out = PlistValue::real(v);
        return true;
    }
    if (tag == "true" || tag == "false") {
        out = PlistValue::boolean(tag == "true");
        return true;
    }
    // One unknown tag, however deep, refuses the whole list: each level of the recursion returns
    // the failure with this message unchanged.
    error = "unsupported element <" + tag + ">";
    return false;
}

// "{a,b}" → two numbers; nested braces are handled by the callers.
bool parsePair(const std::string& text, float& a, float& b) {
    std::string t = trimmed(text);
    if (t.size() < 3 || t.front() != '{' || t.back() != '}') return false;
    std::string inner = t.substr(1, t.size() - 2);
    std::size_t comma = inner.find(',');
    // Exactly one comma: "{1,2,3}" is refused.
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) return false;
    double x = 0, y = 0;
    // toReal trims each half, so "{ 1, 2 }" reads as 1 and 2. The outputs are set only once both
    // halves have parsed.
    if (!toReal(inner.substr(0, comma), x) || !toReal(inner.substr(comma + 1), y)) return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    return true;
}

}  // namespace

PlistValue PlistValue::string(std::string text) {
    PlistValue v(Type::String);
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::integer(int64_t value) {
    PlistValue v(Type::Integer);
    v.integer_ = value;
    return v;
}

PlistValue PlistValue::real(double value) {
    PlistValue v(Type::Real);
    v.real_ = value;
    return v;
}

PlistValue PlistValue::boolean(bool value) {
    PlistValue v(Type::Bool);
    v.bool_ = value;
    return v;
}

// A linear scan, as keys_[i] names items_[i]. The pointer goes into items_, so a later set or
// append on this value may leave it dangling.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &items_[i];
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : noneValue();
}

// Does nothing on a value that is not a Dict.
void PlistValue::set(const std::string& key, PlistValue value) {
    if (type_ != Type::Dict) return;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) {
            items_[i] = std::move(value);
            return;
        }
    }
    // Both vectors grow together; find relies on equal indices.
    keys_.push_back(key);
    items_.push_back(std::move(value));
}

// A Real or a Bool gives the fallback, not its text.
std::string PlistValue::asString(const std::string& fallback) const {
    switch (type_) {
        case Type::String: return text_;
        case Type::Integer: return std::to_string(integer_);
        default: return fallback;
    }
}

double PlistValue::asNumber(double fallback) const {
    switch (type_) {
        case Type::Integer: return static_cast<double>(integer_);
        case Type::Real: return real_;
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::String: {
            double v = 0;
            return toReal(text_, v) ? v : fallback;
        }
        default: return fallback;
    }
}

int64_t PlistValue::asInteger(int64_t fallback) const {
    switch (type_) {
        case Type::Integer: return integer_;
        // The upper bound is exclusive because 2^63 is exact as a double but one past the largest
        // int64_t; -2^63 fits. A NaN fails both comparisons. Inside the range the fraction is cut
        // off: 1.9 gives 1.
        case Type::Real:
            // A real past the integers (or not a number) has no integer to give.
            return real_ >= -9223372036854775808.0 && real_ < 9223372036854775808.0 ? static_cast<int64_t>(real_)
                                                                                   : fallback;
        case Type::Bool: return bool_ ? 1 : 0;
        // Stricter than a Real: the string "1.9" is not a whole integer and gives the fallback.
        case Type::String: {
            int64_t v = 0;
            return toInteger(text_, v) ? v : fallback;
        }
        default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return integer_ != 0;
        case Type::Real: return real_ != 0.0;
        // Only these exact spellings count: "yes" or "2" gives the fallback, though an Integer 2
        // is true.
        case Type::String: {
            std::string t = trimmed(text_);
            if (t == "true" || t == "YES" || t == "1") return true;
            if (t == "false" || t == "NO" || t == "0") return false;
            return fallback;
        }
        default: return fallback;
    }
}

std::optional<PlistValue> parsePlist(const std::string& xml, const std::string& name) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        logLine("plist '%s': not well-formed XML (%s at byte %td)", name.c_str(), result.description(),
                result.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "plist") {
        logLine("plist '%s': root element is <%s>, not <plist>", name.c_str(), root.name());
        return std::nullopt;
    }
    // Only the first element under <plist> is read; later siblings are ignored.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        logLine("plist '%s': <plist> holds no value", name.c_str());
        return std::nullopt;
    }
    PlistValue value;
    std::string error;
    // `value` may be half filled on failure, so it is dropped here and never returned.
    if (!readValue(top, value, error)) {
        logLine("plist '%s': %s", name.c_str(), error.c_str());
        return std::nullopt;
    }
    return value;
}

std::optional<PlistValue> loadPlistResource(const std::string& resourceName) {
    std::optional<std::string> text = FileUtils::instance().readResource(resourceName);
    // Null covers a file that was refused or could not be read as well as a missing one; a refusal
    // by a rule has already logged its own line in readFile.
    if (!text) {
        logLine("plist '%s': file not found", resourceName.c_str());
        return std::nullopt;
    }
    return parsePlist(*text, resourceName);
}

std::optional<Vec2> parsePlistPoint(const std::string& text) {
    float x = 0, y = 0;
    if (!parsePair(text, x, y)) return std::nullopt;
    return Vec2(x, y);
}

std::optional<Size> parsePlistSize(const std::string& text) {
    float w = 0, h = 0;
    if (!parsePair(text, w, h)) return std::nullopt;
    return Size(w, h);
}

// For "{{1,2},{3,4}}" the inner text is "{1,2},{3,4}": close = 4, comma = 5, so the origin is read
// from "{1,2}" and the size from "{3,4}".
std::optional<Rect> parsePlistRect(const std::string& text) {
    std::string t = trimmed(text);
    if (t.size() < 2 || t.front() != '{' || t.back() != '}') return std::nullopt;
    std::string inner = t.substr(1, t.size() - 2);
    // The split is the comma between "}" and "{".
    std::size_t close = inner.find('}');
    if (close == std::string::npos) return std::nullopt;
    // The search starts at the brace because the first comma of the inner text belongs to the
    // origin.
    std::size_t comma = inner.find(',', close);
    if (comma == std::string::npos) return std::nullopt;
    std::optional<Vec2> origin = parsePlistPoint(inner.substr(0, close + 1));
    std::string rest = trimmed(inner.substr(comma + 1));
    std::optional<Size> size = parsePlistSize(rest);
    if (!origin || !size) return std::nullopt;
    // Only blanks may stand between the brace and the comma: "{{1,2}x,{3,4}}" is refused.
    if (trimmed(inner.substr(close + 1, comma - close - 1)) != "") return std::nullopt;
    return Rect(*origin, *size);
}

}  // namespace eng
