// The runner reads every reply of the game process, dumps of many megabytes included,
// through LineReader: lines must come out whole and in order however the pipe cuts them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "hosts/headless/LineReader.h"

namespace {

TEST(LineReader, LinesComeOutWholeHoweverThePipeCutsThem) {
    const std::vector<std::string> lines = {"ok", "", std::string(3 * 1024 * 1024 + 17, 'd'), "dump {}", "x",
                                            std::string(65536, 'e'), std::string(65535, 'f'), "last"};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        all += "a line the writer never finished";
        // Odd-sized pieces, so line ends fall anywhere in a read, and often several per read.
        std::size_t at = 0, piece = 1;
        while (at < all.size()) {
            const std::size_t n = std::min(piece, all.size() - at);
            if (write(fds[1], all.data() + at, n) != static_cast<ssize_t>(n)) break;
            at += n;
            piece = piece * 7 % 100003 + 1;
        }
        close(fds[1]);
    });
    LineReader reader(fds[0]);
    std::vector<std::string> read;
    std::string line;
    while (reader.next(line)) read.push_back(line);
    writer.join();
    close(fds[0]);
    ASSERT_EQ(read.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(read[i] == lines[i]) << "line " << i;
}

}  // namespace
