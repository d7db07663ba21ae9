#pragma once
// Who may read /report and /metrics: what they show is for operators. Either the request
// came to the admin listener (loopback unless the operator chose otherwise), or it carries
// the admin token ("Authorization: Bearer TOKEN"). And in both cases its Host names this
// machine by a loopback name or a name the operator listed: a page in a browser on the
// operator's machine that re-points its own name at 127.0.0.1 (DNS rebinding) sends its own
// name, and is refused.
#include <string>
#include <vector>

#include "tools/collector/HttpMessage.h"

class AdminAccess {
public:
    // `token` empty: no token (the admin listener only). `hosts`: names besides the loopback
    // ones that a request's Host may carry (a proxy's public name).
    AdminAccess(std::string token, std::vector<std::string> hosts);

    enum class Verdict { Allowed, WrongHost, NoToken, BadToken, NotHere };
    Verdict check(const HttpRequest& request) const;
    bool hasToken() const { return !tokenDigest_.empty(); }

private:
    bool hostAllowed(const std::string& host) const;

    std::string tokenDigest_;  // SHA-256 of the token: compared in constant time, length and all
    std::vector<std::string> hosts_;
};
