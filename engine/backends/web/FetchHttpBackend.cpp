/*
 * Runs HTTP requests through Emscripten's Fetch API and reports their end through a callback.
 * start builds a Transfer, lists it in running_ and gives it to the browser as user data. The
 * success and error handlers both lead to finish, which fills in the response, unlists and deletes
 * the transfer, then calls done.
 */
#include "engine/backends/web/FetchHttpBackend.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

// Lives on the heap from start until finish or setAborting deletes it. The body and header text
// are copies because fetch reads them after start has returned, while response is borrowed and
// must outlive the transfer.
struct FetchHttpBackend::Transfer {
    FetchHttpBackend* owner = nullptr;
    HttpResponse* response = nullptr;
    std::function<void()> done;
    std::size_t maxAnswerBytes = 0;  // HttpOptions::maxResponseBytes
    std::string body;
    std::vector<std::string> headerText;  // name, value, name, value...
    std::vector<const char*> headers;     // the same, null-terminated, as fetch wants them
    emscripten_fetch_t* fetch = nullptr;

    // The size limit is tested first, so an oversized answer fails even with status 200 and its
    // body is not copied. A 404 within the limit keeps its body and code, with succeeded false and
    // error "HTTP status 404". Without an HTTP status the code is -1.
    void finish(emscripten_fetch_t* f, bool transferred) {
        response->responseCode = f && f->status > 0 ? static_cast<long>(f->status) : -1;
        const std::size_t size = f ? static_cast<std::size_t>(f->numBytes) : 0;
        if (size > maxAnswerBytes) {
            response->error = "answer larger than " + std::to_string(maxAnswerBytes) + " bytes";
        } else if (transferred) {
            response->body.assign(f->data ? f->data : "", size);
            response->succeeded = response->responseCode >= 200 && response->responseCode < 300;
            if (!response->succeeded) response->error = "HTTP status " + std::to_string(response->responseCode);
        } else {
            response->error = f && f->statusText[0] ? f->statusText : "transfer failed";
        }
        if (f) emscripten_fetch_close(f);
        auto& list = owner->running_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // Moved out first because done is a member and dies with this object. It is called last,
        // when the transfer is already off the list.
        std::function<void()> deliver = std::move(done);
        delete this;
        deliver();
    }

    static void succeeded(emscripten_fetch_t* f) { static_cast<Transfer*>(f->userData)->finish(f, true); }
    static void failed(emscripten_fetch_t* f) {
        // A status outside 2xx arrives here too; its answer still counts as an answer.
        static_cast<Transfer*>(f->userData)->finish(f, f->status > 0);
    }
};

FetchHttpBackend::FetchHttpBackend() = default;

// finish reaches back through owner, so no listed transfer may outlive the backend.
FetchHttpBackend::~FetchHttpBackend() { setAborting(true); }

void FetchHttpBackend::perform(const HttpRequest&, const HttpOptions&, HttpResponse& response) {
    response.error = "the browser's transfers are started, not performed";
}

void FetchHttpBackend::start(const HttpRequest& request, const HttpOptions& options, HttpResponse& response,
                             std::function<void()> done) {
    auto* t = new Transfer();
    t->owner = this;
    t->response = &response;
    t->done = std::move(done);
    t->maxAnswerBytes = options.maxResponseBytes;
    t->body = request.body;
    for (const std::string& line : request.headers) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // "Accept:  text/plain" becomes "Accept" and "text/plain". A line without a colon is
        // skipped, and a blank value becomes an empty string.
        std::size_t value = line.find_first_not_of(' ', colon + 1);
        t->headerText.push_back(line.substr(0, colon));
        t->headerText.push_back(value == std::string::npos ? "" : line.substr(value));
    }
    // Pointers are taken only once headerText is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (const std::string& s : t->headerText) t->headers.push_back(s.c_str());
    t->headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, request.type == HttpRequest::Type::Post ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = t->headers.data();
    if (request.type == HttpRequest::Type::Post) {
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    // A negative timeout becomes 0; cast to unsigned as it is, it would turn into a huge one.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0L, options.totalTimeoutMs));
    attr.userData = t;
    attr.onsuccess = &Transfer::succeeded;
    attr.onerror = &Transfer::failed;
    running_.push_back(t);
    t->fetch = emscripten_fetch(&attr, request.url.c_str());
}

void FetchHttpBackend::setAborting(bool aborting) {
    if (!aborting) return;
    // Closing a fetch calls none of its handlers: complete each one here, as failed.
    std::vector<Transfer*> running;
    // Emptied up front, so a callback that starts another transfer does not change the vector
    // being walked.
    running.swap(running_);
    for (Transfer* t : running) {
        if (t->fetch) emscripten_fetch_close(t->fetch);
        t->fetch = nullptr;
        t->response->error = "aborted";
        std::function<void()> deliver = std::move(t->done);
        delete t;
        deliver();
    }
}

}  // namespace eng
