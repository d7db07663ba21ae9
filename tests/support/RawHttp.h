#pragma once
// A bare HTTP/1.1 client over a loopback socket, for what a well-behaved client never does:
// pre-flights with chosen headers, bodies that stop half-way, one byte a second, a thousand
// idle connections. Every wait is bounded.
#include <map>
#include <string>
#include <vector>

struct RawAnswer {
    int status = 0;                              // 0: no answer (closed, timed out)
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string header(const std::string& lowerName) const {
        auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

// A connected socket to 127.0.0.1:port, or -1.
int connectLoopback(int port);
// Writes everything (bounded by `seconds`); false when the peer closed or time ran out.
bool sendAll(int fd, const std::string& bytes, double seconds = 10.0);
// Reads one answer (status line, headers, Content-Length body).
RawAnswer readAnswer(int fd, double seconds = 10.0);
// True when the server closed the connection within `seconds` (reads and drops anything else).
bool closedByPeer(int fd, double seconds);

// "METHOD path HTTP/1.1" with Host, the given header lines, Content-Length and the body.
std::string requestText(const std::string& method, const std::string& path,
                        const std::vector<std::string>& headerLines = {}, const std::string& body = "");
// One request on a new connection, closed afterwards.
RawAnswer roundTrip(int port, const std::string& request, double seconds = 10.0);
