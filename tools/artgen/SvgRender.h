#pragma once
// Renders SVG documents with librsvg into straight-alpha pictures.
#include "tools/artgen/Image.h"

#include <map>
#include <string>

namespace artgen {

struct SvgSize {
    double width = 0, height = 0;
};

// The document's own size from its width/height attributes (viewBox as fallback).
SvgSize svgIntrinsicSize(const std::string& svg, const std::string& where);
// Renders the whole document scaled to w × h pixels.
Image renderSvg(const std::string& svg, int w, int h, const std::string& where);
// Ink width of the element with the given id (no '#') when the document is drawn at w × h; 0 when absent.
double svgElementInkWidth(const std::string& svg, const std::string& id, int w, int h, const std::string& where);
// Its ink height, the same way.
double svgElementInkHeight(const std::string& svg, const std::string& id, int w, int h, const std::string& where);

// Replaces every ${NAME} with vars[NAME]; an unknown name stops the build so a typo is not drawn silently.
std::string expandTemplate(const std::string& text, const std::map<std::string, std::string>& vars,
                           const std::string& where);

}  // namespace artgen
