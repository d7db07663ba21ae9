#pragma once
// Lines from a pipe, in time linear in what arrives: each byte is searched for the line end
// once, however long the line (a dump line can run to many megabytes), and a read line is
// cut from the front without moving the rest.
#include <cstddef>
#include <string>

class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line without its '\n'; false at end of input (a last line without '\n' is
    // dropped, as the other side died while writing it).
    bool next(std::string& line);
    void reset(int fd);

private:
    int fd_;
    std::string buffer_;
    std::size_t start_ = 0;    // where the unread part of the buffer begins
    std::size_t scanned_ = 0;  // bytes from start_ known to hold no '\n'
};
