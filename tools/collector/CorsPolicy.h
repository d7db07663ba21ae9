#pragma once
// Which web pages may post uploads: a page in a browser sends its origin, and the browser
// shows it the answer only when the collector names that origin back. Origins are the ones an
// operator listed with --allow-origin, compared exactly; none is allowed unless listed, and
// "*" (any page) only when listed itself.
#include <string>
#include <utility>
#include <vector>

#include "tools/collector/HttpMessage.h"

class CorsPolicy {
public:
    explicit CorsPolicy(std::vector<std::string> allowedOrigins = {});

    enum class Verdict {
        NoOrigin,  // not sent by a page (the game's own client): nothing to decide
        Allowed,
        Refused,
    };
    Verdict check(const HttpRequest& request) const;

    // The answer to a pre-flight (OPTIONS) request.
    HttpResponse preflight(const HttpRequest& request) const;
    // Adds what an allowed page needs to read the answer; nothing for requests without origin.
    void decorate(const HttpRequest& request, HttpResponse& response) const;

private:
    std::vector<std::string> allowed_;
};
