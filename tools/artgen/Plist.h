#pragma once
// A tiny writer for the XML property lists the engine reads (atlases, particles, tips tables).
#include <string>

namespace artgen {

class PlistWriter {
public:
    PlistWriter();
    void beginDict(const std::string& key = "");  // empty key: a dict that is a value, not a member
    void endDict();
    void key(const std::string& k);
    void string(const std::string& k, const std::string& v);
    void integer(const std::string& k, long long v);
    void real(const std::string& k, double v);
    void boolean(const std::string& k, bool v);
    std::string finish();

private:
    void indent();
    std::string out_;
    int depth_ = 0;
};

std::string xmlEscape(const std::string& s);
// Shortest decimal form that reads back to the same float: stable text for stable bytes.
std::string formatNumber(double v);

}  // namespace artgen
