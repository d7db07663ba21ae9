/*
 * Draws and measures SVG documents with librsvg and Cairo, and fills the ${NAME} places in
 * templates. Templates are expanded first, since the other functions take a finished document.
 * Each of those parses the text anew and releases its handle before returning; nothing is cached
 * between calls. Drawing and measuring use a viewport of the same w by h, so a measured width is
 * in pixels of the picture that would be drawn.
 */
#include "tools/artgen/SvgRender.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>

namespace artgen {

namespace {

// The caller owns the returned handle and must unref it. It is not null, because a parse error
// ends the build here.
RsvgHandle* openHandle(const std::string& svg, const std::string& where) {
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &error);
    if (!handle) {
        std::string msg = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        fail(where + ": not a readable SVG (" + msg + ")");
    }
    // Fixes physical units before anything is measured or drawn: one inch is 96 pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    return handle;
}

}  // namespace

SvgSize svgIntrinsicSize(const std::string& svg, const std::string& where) {
    RsvgHandle* handle = openHandle(svg, where);
    SvgSize size;
    gdouble w = 0, h = 0;
    // This fails when width and height cannot be turned into pixels, as with percentages; the
    // viewBox then supplies the size.
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        size.width = w;
        size.height = h;
    } else {
        gboolean hasW, hasH, hasView;
        RsvgLength lw, lh;
        RsvgRectangle view;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasView, &view);
        if (hasView) {
            size.width = view.width;
            size.height = view.height;
        }
    }
    g_object_unref(handle);
    if (size.width <= 0 || size.height <= 0) fail(where + ": the SVG has no size");
    return size;
}

Image renderSvg(const std::string& svg, int w, int h, const std::string& where) {
    RsvgHandle* handle = openHandle(svg, where);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
        std::string msg = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        fail(where + ": cannot render (" + msg + ")");
    }
    cairo_destroy(cr);
    // Cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface);

    // Cairo keeps premultiplied native-endian ARGB; the atlases want straight RGBA.
    Image img(w, h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so a row is found by the stride and not by w * 4.
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            uint8_t* d = img.at(x, y);
            // A clear pixel has no colour to recover, and the division below would be by zero.
            if (a == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Undoes the premultiplication, with a / 2 rounding to the nearest value: 64 at alpha
            // 128 gives 16384 / 128 = 128. The min holds a component that is larger than its alpha
            // at 255.
            d[0] = uint8_t(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
            d[1] = uint8_t(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
            d[2] = uint8_t(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            d[3] = uint8_t(a);
        }
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    return img;
}

namespace {
RsvgRectangle elementInk(const std::string& svg, const std::string& id, int w, int h, const std::string& where) {
    RsvgHandle* handle = openHandle(svg, where);
    RsvgRectangle viewport{0, 0, double(w), double(h)};
    RsvgRectangle ink{}, logical{};
    std::string ref = "#" + id;
    // librsvg wants the id with its leading #. If the element cannot be measured, the rectangle is
    // reset to zero, which layoutText takes as nothing to fit.
    if (!rsvg_handle_get_geometry_for_layer(handle, ref.c_str(), &viewport, &ink, &logical, nullptr)) ink = {};
    g_object_unref(handle);
    return ink;
}
}  // namespace

double svgElementInkWidth(const std::string& svg, const std::string& id, int w, int h, const std::string& where) {
    return elementInk(svg, id, w, h, where).width;
}

double svgElementInkHeight(const std::string& svg, const std::string& id, int w, int h, const std::string& where) {
    return elementInk(svg, id, w, h, where).height;
}

std::string expandTemplate(const std::string& text, const std::map<std::string, std::string>& vars,
                           const std::string& where) {
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t start = text.find("${", pos);
        if (start == std::string::npos) break;
        size_t end = text.find('}', start);
        if (end == std::string::npos) fail(where + ": unclosed ${ in template");
        out.append(text, pos, start - pos);
        std::string name = text.substr(start + 2, end - start - 2);
        auto it = vars.find(name);
        if (it == vars.end()) fail(where + ": template variable ${" + name + "} has no value");
        // The search goes on in the template after the closing brace, so a ${ inside a value is
        // not expanded again. Values go in as they are, which is why layoutText escapes captions
        // beforehand.
        out += it->second;
        pos = end + 1;
    }
    // Adds what follows the last placeholder: in a${X}b with X set to 1, pos is 5 here and the
    // result is a1b.
    out.append(text, pos, std::string::npos);
    return out;
}

}  // namespace artgen
