/*
 * Speaks HTTP/1.1 by hand over a loopback socket, with sends and reads waiting in poll against a
 * deadline. roundTrip joins the steps: connect, send, read one answer, close. A test can also take
 * the steps singly with bytes of its own, and must then close the descriptor from connectLoopback
 * itself. Failures come back as -1, false or an answer with status 0.
 */
#include "tests/support/RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll would then wait without limit; a deadline already past becomes one
// look without waiting.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Appends what arrives within the deadline; false when nothing more can come.
bool readSome(int fd, std::string& into, Clock::time_point deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, millisLeft(deadline)) <= 0) return false;
    char buffer[8192];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

// The unsigned char matters: tolower is undefined for the negative values a plain char can hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

int connectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes, double seconds) {
    // One deadline covers the whole text, however many pieces it goes out in.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, millisLeft(deadline)) <= 0) return false;
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the
        // test process. send may take only part, so sent moves on by what was accepted.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

RawAnswer readAnswer(int fd, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::string data;
    size_t end;
    // The head may arrive in pieces, so the search is repeated over all the data so far.
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
        if (!readSome(fd, data, deadline)) return {};
    }
    RawAnswer answer;
    std::string head = data.substr(0, end);
    size_t lineEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, lineEnd);
    size_t space = statusLine.find(' ');
    if (space == std::string::npos) return {};
    // In "HTTP/1.1 204 No Content" the space is at 8; atoi reads from 9 and stops after 204.
    answer.status = std::atoi(statusLine.c_str() + space + 1);
    while (lineEnd != std::string::npos) {
        size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        // A value of spaces only is erased whole, since the search then gives npos.
        value.erase(0, value.find_first_not_of(' '));
        // A repeated header keeps its last value.
        answer.headers[lower(line.substr(0, colon))] = value;
    }
    // Without a Content-Length this is 0 and the body comes back empty.
    size_t length = static_cast<size_t>(std::atoll(answer.header("content-length").c_str()));
    answer.body = data.substr(end + 4);
    while (answer.body.size() < length) {
        // A body cut short is returned as far as it came, with its status, so a test can compare
        // its size with the header.
        if (!readSome(fd, answer.body, deadline)) break;
    }
    answer.body.resize(std::min(answer.body.size(), length));
    return answer;
}

bool closedByPeer(int fd, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, millisLeft(deadline)) <= 0) return false;
        char buffer[4096];
        // Both an orderly close (0) and a reset (-1) count as closed.
        if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
    }
    return false;
}

std::string requestText(const std::string& method, const std::string& path,
                        const std::vector<std::string>& headerLines, const std::string& body) {
    std::string text = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const std::string& line : headerLines) text += line + "\r\n";
    // A POST without a body still states a length of 0; a GET without one states none.
    if (!body.empty() || method == "POST") text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + body;
}

RawAnswer roundTrip(int port, const std::string& request, double seconds) {
    int fd = connectLoopback(port);
    if (fd < 0) return {};
    RawAnswer answer;
    // The limit applies to each step, so 10 seconds may become 20 for both.
    if (sendAll(fd, request, seconds)) answer = readAnswer(fd, seconds);
    close(fd);
    return answer;
}
