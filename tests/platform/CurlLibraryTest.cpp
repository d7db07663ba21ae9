// libcurl is opened by name when the HTTP client first needs it: the system's library gives
// every function the transfer uses, and a library that is missing or is not libcurl is a
// clear failure, never a call through a null pointer.
#include <gtest/gtest.h>

#include "engine/backends/curl/CurlLibrary.h"

#ifdef GR_HAVE_CURL

namespace {

TEST(CurlLibrary, OpensTheSystemsLibraryAndNamesWhatIsMissingOtherwise) {
    const struct {
        const char* name;
        bool opens;
        const char* errorMentions;
    } cases[] = {
        {eng::kCurlLibraryName, true, ""},
        {"libgumdroprush-no-such-library.so", false, "libgumdroprush-no-such-library.so"},
        {"libz.so.1", false, "libz.so.1: no curl_global_init"},  // a library, but not libcurl
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::CurlLibrary library;
        std::string error;
        EXPECT_EQ(eng::openCurlLibrary(c.name, library, error), c.opens);
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        EXPECT_EQ(library.easyInit != nullptr, c.opens);
        if (c.opens) {
            EXPECT_TRUE(library.globalInit && library.easySetopt && library.easyPerform && library.easyGetinfo &&
                        library.easyStrerror && library.easyCleanup && library.slistAppend && library.slistFreeAll);
            EXPECT_STREQ(library.easyStrerror(CURLE_OK), "No error");
        }
    }
    // The process's own copy is opened once and initialised.
    const eng::CurlLibrary* shared = eng::curlLibrary();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, eng::curlLibrary());
}

}  // namespace

#endif
