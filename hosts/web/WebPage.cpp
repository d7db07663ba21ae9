/*
 * Forwards the host's requests to C-linkage functions that the page implements, turning their
 * plain C types into C++ ones. Flags come back as ints, where any nonzero value counts as true,
 * and sizes through pointers. No state is kept here, so each call asks the page afresh.
 */
#include "hosts/web/WebPage.h"

#include <cstdlib>

extern "C" {
// C linkage keeps these names unmangled, so they must match the page's functions letter for
// letter.
char* gr_page_language();
int gr_page_ads_stand_in();
int gr_page_sideways();
void gr_page_watch_sideways();
void gr_page_watch_pointers();
int gr_page_prefers_reduced_motion();
void gr_page_watch_reduced_motion();
void gr_page_watch_keys();
void gr_page_watch_canvas_size();
void gr_page_canvas_css_size(double* width, double* height);
double gr_page_device_pixel_ratio();
void gr_page_show_message(const char* text);
void gr_page_show_thanks();
void gr_page_first_frame();
void gr_page_frame_cost(double ms);
void gr_page_open_tab(const char* url);
unsigned char* gr_page_take_picture(const char* path, int* width, int* height);
void gr_page_sync_saves(const char* path);
}

namespace web_page {

std::string language() {
    // The page hands over a heap string: it is copied before the free, and a null gives "en", with
    // free(nullptr) doing nothing.
    char* code = gr_page_language();
    std::string out = code ? code : "en";
    std::free(code);
    return out;
}

bool adsStandIn() { return gr_page_ads_stand_in() != 0; }

bool sideways() { return gr_page_sideways() != 0; }

void watchSideways() { gr_page_watch_sideways(); }

bool prefersReducedMotion() { return gr_page_prefers_reduced_motion() != 0; }

void watchReducedMotion() { gr_page_watch_reduced_motion(); }

void watchKeys() { gr_page_watch_keys(); }

void watchPointers() { gr_page_watch_pointers(); }

void watchCanvasSize() { gr_page_watch_canvas_size(); }

void canvasCssSize(double& width, double& height) { gr_page_canvas_css_size(&width, &height); }

double devicePixelRatio() { return gr_page_device_pixel_ratio(); }

// The pointer is good only during the call, so the page must read the text before returning.
void showMessage(const std::string& text) { gr_page_show_message(text.c_str()); }

void showThanks() { gr_page_show_thanks(); }

void firstFrameDrawn() { gr_page_first_frame(); }

void frameCost(double milliseconds) { gr_page_frame_cost(milliseconds); }

std::optional<eng::Image> takeDecodedPicture(const std::string& path) {
    int width = 0, height = 0;
    unsigned char* pixels = gr_page_take_picture(path.c_str(), &width, &height);
    // Null means no decoded picture, and the sizes are then ignored. Otherwise the pixels go to
    // the Image and are not freed here.
    if (!pixels) return std::nullopt;
    return eng::Image::adoptStraightRgba(width, height, pixels);
}

void openTab(const std::string& url) { gr_page_open_tab(url.c_str()); }

void syncSaves(const std::string& changedFile) { gr_page_sync_saves(changedFile.c_str()); }

}  // namespace web_page
