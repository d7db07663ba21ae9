#include "engine/backends/curl/CurlHttpBackend.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/backends/curl/CurlLibrary.h"

namespace eng {
namespace {

// Where the answer goes, and how much of it may come.
struct BodySink {
    std::string* body = nullptr;
    std::size_t limit = 0;
    bool overflowed = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    if (sink->body->size() + bytes > sink->limit) {
        // Fewer bytes taken than offered: curl ends the transfer with a write error.
        sink->overflowed = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

int checkAbort(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* aborting = static_cast<std::atomic<bool>*>(user);
    return aborting->load() ? 1 : 0;
}

// The slist and the handle are freed on every path out of perform().
struct EasyHandle {
    explicit EasyHandle(const CurlLibrary& library) : lib(library), curl(library.easyInit()) {}
    ~EasyHandle() {
        if (headers) lib.slistFreeAll(headers);
        if (curl) lib.easyCleanup(curl);
    }
    const CurlLibrary& lib;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
};

}  // namespace

void CurlHttpBackend::globalInit() { curlLibrary(); }

CurlHttpBackend::CurlHttpBackend() { globalInit(); }

void CurlHttpBackend::perform(const HttpRequest& request, const HttpOptions& options,
                              HttpResponse& response) {
    response.succeeded = false;
    response.responseCode = -1;
    response.body.clear();
    response.error.clear();

    const CurlLibrary* lib = curlLibrary();
    if (!lib) {
        response.error = "cannot open ";
        response.error += kCurlLibraryName;
        return;
    }
    EasyHandle easy(*lib);
    if (!easy.curl) {
        response.error = "cannot create a transfer";
        return;
    }
    CURL* curl = easy.curl;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    lib->easySetopt(curl, CURLOPT_URL, request.url.c_str());
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    lib->easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals cannot be used for timeouts on a worker thread.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    lib->easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    BodySink sink{&response.body, options.maxResponseBytes, false};
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &aborting_);

    if (request.type == HttpRequest::Type::Post) {
        lib->easySetopt(curl, CURLOPT_POST, 1L);
        // The request stays alive and unchanged while in flight, so curl may read the body
        // in place.
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    } else {
        lib->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    }
    // curl adds "Expect: 100-continue" to larger POSTs, which costs a round trip and which
    // some small servers never answer.
    easy.headers = lib->slistAppend(easy.headers, "Expect:");
    for (const std::string& line : request.headers) {
        easy.headers = lib->slistAppend(easy.headers, line.c_str());
    }
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, easy.headers);

    CURLcode result = lib->easyPerform(curl);
    long status = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.responseCode = status == 0 ? -1 : status;
    if (sink.overflowed) {
        response.body.clear();
        response.error = "the answer is longer than " + std::to_string(options.maxResponseBytes) + " bytes";
        logLine("http: %s: %s; the request counts as failed", request.url.c_str(), response.error.c_str());
        return;
    }
    if (result != CURLE_OK) {
        response.error = errorBuffer[0] ? errorBuffer : lib->easyStrerror(result);
        return;
    }
    response.succeeded = status >= 200 && status < 300;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
}

}  // namespace eng
