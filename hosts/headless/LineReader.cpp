#include "hosts/headless/LineReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool LineReader::next(std::string& line) {
    for (;;) {
        const char* from = buffer_.data() + start_ + scanned_;
        const std::size_t unscanned = buffer_.size() - start_ - scanned_;
        if (const void* nl = std::memchr(from, '\n', unscanned)) {
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer_.data());
            line.assign(buffer_, start_, end - start_);
            start_ = end + 1;
            scanned_ = 0;
            return true;
        }
        scanned_ += unscanned;
        // What was taken already is dropped only when more must be read: each byte moves at
        // most once, so the total stays linear.
        if (start_ > 0) {
            buffer_.erase(0, start_);
            start_ = 0;
        }
        char chunk[65536];
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void LineReader::reset(int fd) {
    fd_ = fd;
    buffer_.clear();
    start_ = 0;
    scanned_ = 0;
}
