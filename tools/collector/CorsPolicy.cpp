/*
 * Matches a request's origin against the listed ones and writes the answer headers a browser looks
 * for. Both ways of answering rest on the same check: a pre-flight gets a whole answer made here,
 * while another route's answer is decorated in place.
 */
#include "tools/collector/CorsPolicy.h"

#include <algorithm>

CorsPolicy::CorsPolicy(std::vector<std::string> allowedOrigins) : allowed_(std::move(allowedOrigins)) {}

CorsPolicy::Verdict CorsPolicy::check(const HttpRequest& request) const {
    if (!request.hasHeader("origin")) return Verdict::NoOrigin;
    const std::string origin = request.header("origin");
    // With "*" listed every origin passes, but decorate() still sends back the request's own
    // origin, not the star.
    bool listed = std::find(allowed_.begin(), allowed_.end(), origin) != allowed_.end() ||
                  std::find(allowed_.begin(), allowed_.end(), "*") != allowed_.end();
    return listed ? Verdict::Allowed : Verdict::Refused;
}

HttpResponse CorsPolicy::preflight(const HttpRequest& request) const {
    // A request without an origin is not Allowed either, so its pre-flight gets 403.
    const bool allowed = check(request) == Verdict::Allowed;
    HttpResponse response = textResponse(allowed ? 204 : 403, allowed ? "" : "1");
    // Caches between the page and us must not hand one origin's answer to another.
    response.headers.emplace_back("Vary", "Origin");
    if (!allowed) return response;
    // Vary is already set above, so decorate() adds the origin and no second Vary.
    decorate(request, response);
    response.headers.emplace_back("Access-Control-Allow-Methods", "POST");
    response.headers.emplace_back("Access-Control-Allow-Headers", "Content-Type");
    response.headers.emplace_back("Access-Control-Max-Age", "600");
    return response;
}

void CorsPolicy::decorate(const HttpRequest& request, HttpResponse& response) const {
    if (check(request) != Verdict::Allowed) return;
    response.headers.emplace_back("Access-Control-Allow-Origin", request.header("origin"));
    bool hasVary = std::any_of(response.headers.begin(), response.headers.end(),
                               [](const auto& h) { return h.first == "Vary"; });
    if (!hasVary) response.headers.emplace_back("Vary", "Origin");
}
