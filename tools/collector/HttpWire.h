#pragma once
// An answer as bytes on the wire, and what every answer carries.
#include <string>

#include "tools/collector/HttpMessage.h"

// The status line's words for the statuses the collector answers.
const char* reasonPhrase(int status);
// The answer as bytes on the wire; `withBody` false for a HEAD request (the length still says
// how long the body would be).
std::string serializeResponse(const HttpResponse& response, bool keepAlive, bool withBody = true);
// The request's id: a proxy's X-Request-Id when it is a short plain token (so one request can
// be followed through both logs), otherwise `ours`.
std::string requestIdFor(const HttpRequest& request, const std::string& ours);
