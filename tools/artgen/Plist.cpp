/*
 * Builds property list text in memory, and supplies the XML escaping and number formatting that
 * picture templates use too. PlistWriter appends to a single string: the constructor opens the
 * document, members follow in call order, and finish adds the closing tag. Each beginDict needs
 * its endDict before finish, since depth_ only tracks indentation and nothing checks the nesting.
 */
#include "tools/artgen/Plist.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace artgen {

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string formatNumber(double v) {
    // Keeps whole numbers out of exponent form: 100000 would otherwise stop at one digit as
    // "1e+05". Negative zero also comes out as "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
        return buf;
    }
    char buf[64];
    // Adds digits until the text parses back to exactly v, so 0.1 stops at one digit. Seventeen
    // are enough for every finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

PlistWriter::PlistWriter() {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\">\n";
}

void PlistWriter::indent() { out_.append(size_t(depth_) * 2, ' '); }

void PlistWriter::beginDict(const std::string& k) {
    if (!k.empty()) key(k);
    indent();
    out_ += "<dict>\n";
    ++depth_;
}

void PlistWriter::endDict() {
    --depth_;
    indent();
    out_ += "</dict>\n";
}

void PlistWriter::key(const std::string& k) {
    indent();
    out_ += "<key>" + xmlEscape(k) + "</key>\n";
}

void PlistWriter::string(const std::string& k, const std::string& v) {
    key(k);
    indent();
    out_ += "<string>" + xmlEscape(v) + "</string>\n";
}

void PlistWriter::integer(const std::string& k, long long v) {
    key(k);
    indent();
    out_ += "<integer>" + std::to_string(v) + "</integer>\n";
}

void PlistWriter::real(const std::string& k, double v) {
    key(k);
    indent();
    out_ += "<real>" + formatNumber(v) + "</real>\n";
}

void PlistWriter::boolean(const std::string& k, bool v) {
    key(k);
    indent();
    out_ += v ? "<true/>\n" : "<false/>\n";
}

// Returns a completed copy and leaves out_ without the closing tag.
std::string PlistWriter::finish() { return out_ + "</plist>\n"; }

}  // namespace artgen
