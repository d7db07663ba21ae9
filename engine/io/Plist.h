#pragma once
// XML property lists as a small value tree. Atlases, particle files and the text tables all
// come in this form, so one reader serves them all. A file that is not a well-formed property
// list is refused as a whole (one log line naming the file and the problem): half a particle
// system or half an atlas is worse than none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace eng {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Bool };

    PlistValue() = default;
    static PlistValue dict() { return PlistValue(Type::Dict); }
    static PlistValue array() { return PlistValue(Type::Array); }
    static PlistValue string(std::string text);
    static PlistValue integer(int64_t value);
    static PlistValue real(double value);
    static PlistValue boolean(bool value);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }
    bool isBool() const { return type_ == Type::Bool; }

    // Dict access. A missing key gives a None value, so lookups can be chained.
    const PlistValue* find(const std::string& key) const;
    const PlistValue& operator[](const std::string& key) const;
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    // Keys in file order.
    const std::vector<std::string>& keys() const { return keys_; }
    // Replaces an existing key's value.
    void set(const std::string& key, PlistValue value);

    // Array access (also the values of a dict, in key order).
    std::size_t size() const { return items_.size(); }
    const PlistValue& at(std::size_t index) const { return items_.at(index); }
    void append(PlistValue value) { items_.push_back(std::move(value)); }

    // Conversions are lenient where files in the wild are: numbers written as strings read
    // as numbers, and a bool reads as 0/1. Anything else gives the fallback, a real past the
    // 64-bit integers too.
    std::string asString(const std::string& fallback = "") const;
    double asNumber(double fallback = 0.0) const;
    int64_t asInteger(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;

private:
    explicit PlistValue(Type type) : type_(type) {}
    Type type_ = Type::None;
    std::string text_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    std::vector<std::string> keys_;  // dict only, parallel to items_
    std::vector<PlistValue> items_;
};

// Parses the text of a property list; `name` is only for the log line on failure.
std::optional<PlistValue> parsePlist(const std::string& xml, const std::string& name);
// Reads a resource (relative to the resource root) and parses it; a missing file logs one line.
std::optional<PlistValue> loadPlistResource(const std::string& resourceName);

// The brace forms atlases use: "{x,y}" and "{{x,y},{w,h}}". Null on anything else.
std::optional<Vec2> parsePlistPoint(const std::string& text);
std::optional<Size> parsePlistSize(const std::string& text);
std::optional<Rect> parsePlistRect(const std::string& text);

}  // namespace eng
