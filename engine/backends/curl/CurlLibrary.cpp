/*
 * Loads libcurl at run time and gathers the functions the HTTP backend needs as pointers in one
 * table. openCurlLibrary fills such a table for a given library name; curlLibrary does that a
 * single time for the process and hands out the same table from then on.
 */
#include "engine/backends/curl/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

#include "engine/core/Log.h"

namespace eng {

namespace {

template <typename Function>
bool find(void* handle, const char* symbol, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(handle, symbol));
    // Only the first missing symbol is named; later misses leave the text alone.
    if (!out && error.empty()) error = std::string("no ") + symbol;
    return out != nullptr;
}

}  // namespace

bool openCurlLibrary(const char* name, CurlLibrary& library, std::string& error) {
    error.clear();
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : std::string("cannot open ") + name;
        return false;
    }
    CurlLibrary found;
    bool all = find(handle, "curl_global_init", found.globalInit, error);
    // find stands left of && so that the lookup runs even after an earlier miss.
    all = find(handle, "curl_easy_init", found.easyInit, error) && all;
    all = find(handle, "curl_easy_setopt", found.easySetopt, error) && all;
    all = find(handle, "curl_easy_perform", found.easyPerform, error) && all;
    all = find(handle, "curl_easy_getinfo", found.easyGetinfo, error) && all;
    all = find(handle, "curl_easy_strerror", found.easyStrerror, error) && all;
    all = find(handle, "curl_easy_cleanup", found.easyCleanup, error) && all;
    all = find(handle, "curl_slist_append", found.slistAppend, error) && all;
    all = find(handle, "curl_slist_free_all", found.slistFreeAll, error) && all;
    if (!all) {
        error = std::string(name) + ": " + error;
        dlclose(handle);
        return false;
    }
    // Written only when everything was found, so a failed open leaves the caller's table as it
    // was.
    library = found;
    return true;
}

const CurlLibrary* curlLibrary() {
    static CurlLibrary library;
    static bool usable = false;
    static std::once_flag once;
    // A failure is final too: usable stays false and later calls return null without another try.
    std::call_once(once, [] {
        std::string error;
        if (!openCurlLibrary(kCurlLibraryName, library, error)) {
            logLine("http: %s; nothing can be sent", error.c_str());
            return;
        }
        usable = library.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!usable) logLine("http: libcurl would not initialise; nothing can be sent");
    });
    return usable ? &library : nullptr;
}

}  // namespace eng
