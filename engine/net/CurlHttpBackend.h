#pragma once
// The HTTP backend of the desktop and headless hosts. Each transfer gets its own easy handle
// on the worker thread; certificate and host-name checks stay on, redirects are not
// followed, and only http and https are spoken.
#include <atomic>

#include "engine/net/HttpClient.h"

namespace eng {

class CurlHttpBackend : public HttpBackend {
public:
    // Initialises the library once per process; call on the main thread before any worker.
    CurlHttpBackend();

    void perform(const HttpRequest& request, const HttpOptions& options,
                 HttpResponse& response) override;
    // A running transfer gives up at its next progress tick (exit).
    void setAborting(bool aborting) override { aborting_.store(aborting); }

private:
    std::atomic<bool> aborting_{false};
};

}  // namespace eng
