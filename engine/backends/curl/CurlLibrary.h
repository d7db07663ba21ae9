#pragma once
// libcurl, opened when the HTTP client is first needed instead of when the program starts:
// the library and the 27 it brings with it (TLS, compression, name lookup, Kerberos) cost a
// launch about 15 ms of loading and symbol binding before its first frame, for an upload
// that only starts after that frame.
#include <curl/curl.h>

#include <string>

namespace eng {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The name the library is opened by: the ABI the headers describe.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// Opens `name` and finds every function; false with `error` saying what was missing. The
// library stays open for the rest of the process.
bool openCurlLibrary(const char* name, CurlLibrary& library, std::string& error);

// The process's libcurl, opened and initialised once (curl_global_init is not thread-safe in
// every build of the library, so the HTTP client calls this on the main thread before its
// worker exists). Null when it cannot be opened; the reason is logged once.
const CurlLibrary* curlLibrary();

}  // namespace eng
