#pragma once
// The HTTP backend of the desktop and headless hosts. Each transfer gets its own easy handle
// on the worker thread; certificate and host-name checks stay on, redirects are not
// followed, and only http and https are spoken.
#include <atomic>

#include "engine/net/HttpClient.h"

namespace eng {

class CurlHttpBackend : public HttpBackend {
public:
    CurlHttpBackend();
    // Opens and initialises the library (and its TLS library) once per process, on the main
    // thread before any worker exists (the constructor does): the TLS library's exit handler
    // is then registered before the HTTP client's worker starts, so at exit the client stops
    // its worker first (engine/net/HttpClient.cpp) and the worker's TLS state is freed when it
    // ends.
    static void globalInit();

    void perform(const HttpRequest& request, const HttpOptions& options,
                 HttpResponse& response) override;
    // A running transfer gives up at its next progress tick (exit).
    void setAborting(bool aborting) override { aborting_.store(aborting); }

private:
    std::atomic<bool> aborting_{false};
};

}  // namespace eng
