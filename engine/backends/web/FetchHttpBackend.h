#pragma once
// HTTP in the browser: the Fetch API, asynchronous by itself, so the client needs no worker.
// Transfers start on the main thread and finish from the browser's event loop, between frames;
// the client then delivers the completion at the start of the next frame, as with a worker.
#include <memory>
#include <vector>

#include "engine/net/HttpClient.h"

namespace eng {

class FetchHttpBackend : public HttpBackend {
public:
    FetchHttpBackend();
    ~FetchHttpBackend() override;

    void perform(const HttpRequest& request, const HttpOptions& options, HttpResponse& response) override;
    bool needsWorker() const override { return false; }
    void start(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
               std::function<void()> done) override;
    // Exit: transfers still running are closed and complete as failed.
    void setAborting(bool aborting) override;

    struct Transfer;

private:
    std::vector<Transfer*> running_;
    friend struct Transfer;
};

}  // namespace eng
