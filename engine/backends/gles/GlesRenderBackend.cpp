/*
 * Draws each frame's quads through GLES2 with one shader program, one vertex buffer and one fixed
 * index buffer. beginFrame sets the mapping and starts collecting, drawBatch adds quads,
 * setFrameDamage may say what changed, and endFrame does the GL work: none, a few scissored boxes,
 * or the whole picture. Blending, texture, matrix, viewport and attribute offset are remembered to
 * skip repeated GL calls, so if other code changes that state, forgetState has to follow. stale_
 * means the drawable may not show the last frame, and forces a whole redraw. The GL context must
 * be current wherever GL is called, the destructor included.
 */
#include "engine/backends/gles/GlesRenderBackend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/CoverQuad.h"
#include "engine/render/Image.h"

namespace eng {

namespace {

// 16-bit indices reach 65536 vertices: bigger batches go out in slices of this many quads.
constexpr std::size_t kQuadsPerDraw = 65536 / 4;

// Positions arrive in the units u_matrix expects: design units for the picture, drawable pixels
// for the backdrop. The attribute and uniform names must match the ones initialize looks up.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat3 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    vec3 p = u_matrix * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

// Texel and colour are both premultiplied, so their plain product is too: half-transparent red
// (0.5, 0, 0, 0.5) times half-faded white (0.5 in all four) gives (0.25, 0, 0, 0.25).
const char* kFragmentShader = R"(
precision mediump float;
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Returns 0 after logging GL's message when the source does not compile; otherwise the caller owns
// the shader and must delete it.
GLuint compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[512] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        logLine("gles: shader does not compile: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlesRenderBackend::~GlesRenderBackend() { releaseAll(); }

// Zeroing the names makes a second call harmless, which matters because initialize, its error path
// and the destructor all come through here.
void GlesRenderBackend::releaseAll() {
    if (program_) glDeleteProgram(program_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    program_ = vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
}

// For a context that is already gone: the names are dropped without being deleted, since in a new
// context the same numbers could belong to other objects. Call it before initialize in that case,
// because initialize starts by deleting whatever names are still held. Until then endFrame draws
// nothing.
void GlesRenderBackend::forgetContext() {
    program_ = 0;
    vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    forgetState();
}

// Sets each remembered value to one that no request can match, so the next use issues the GL call
// again. The largest size_t in pointedAt_, for example, is above any quad index, which makes
// drawRange point the attributes afresh.
void GlesRenderBackend::forgetState() {
    stale_ = true;
    blend_ = Blending::Unknown;
    boundTexture_ = 0;
    pointedAt_ = ~std::size_t(0);
    viewportSet_ = matrixSet_ = false;
}

bool GlesRenderBackend::initialize() {
    releaseAll();
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The linked program no longer needs the shaders as separate objects; GL keeps an attached one
    // until the program itself is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char info[512] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        logLine("gles: shader program does not link: %s", info);
        glDeleteProgram(program);
        return false;
    }
    // Stored only after a good link, because endFrame takes a nonzero program_ as the sign that it
    // can draw.
    program_ = program;
    attrPosition_ = glGetAttribLocation(program_, "a_position");
    attrUv_ = glGetAttribLocation(program_, "a_uv");
    attrColor_ = glGetAttribLocation(program_, "a_color");
    uniformMatrix_ = glGetUniformLocation(program_, "u_matrix");
    uniformTexture_ = glGetUniformLocation(program_, "u_texture");

    std::vector<uint16_t> indices(kQuadsPerDraw * 6);
    for (std::size_t q = 0; q < kQuadsPerDraw; ++q) {
        // The last quad, 16383, has base 65532 and top corner 65535, just inside 16 bits. Quad 1
        // gives 4, 5, 6 and 6, 5, 7: two triangles sharing the edge between br and tl.
        auto base = static_cast<uint16_t>(q * 4);
        // Corners come as bl, br, tl, tr.
        const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                  static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                  static_cast<uint16_t>(base + 3)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);

    // Batches without a texture (plain coloured boxes) sample this.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter wants mipmaps, and without them this texture would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // The state that never changes is set once: one program, one vertex layout in one buffer.
    glUseProgram(program_);
    // A uniform goes to the program in use, so this has to come after glUseProgram. Unit 0 is the
    // one activated next, and textures are bound there from then on.
    glUniform1i(uniformTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(static_cast<GLuint>(attrPosition_));
    glEnableVertexAttribArray(static_cast<GLuint>(attrUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(attrColor_));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    // The set-up bound buffers and a texture behind the remembered state, so that state starts out
    // as unknown.
    forgetState();
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        logLine("gles: set-up failed (GL error 0x%x)", err);
        releaseAll();
        return false;
    }
    return true;
}

void GlesRenderBackend::setOutput(int drawableWidth, int drawableHeight, int viewportX, int viewportY,
                                  int viewportWidth, int viewportHeight) {
    // Only a real change calls for a whole redraw; repeating the same values keeps partial updates
    // possible.
    if (!outputSet_ || drawableWidth != drawableW_ || drawableHeight != drawableH_ || viewportX != viewX_ ||
        viewportY != viewY_ || viewportWidth != viewW_ || viewportHeight != viewH_)
        stale_ = true;
    // From here on the caller decides the output size, and beginFrame stops taking it from the
    // frame.
    outputSet_ = true;
    drawableW_ = drawableWidth;
    drawableH_ = drawableHeight;
    viewX_ = viewportX;
    viewY_ = viewportY;
    viewW_ = viewportWidth;
    viewH_ = viewportHeight;
    viewportSet_ = false;
}

// Keeps the pointer, not a copy: the texture must stay alive until another one or null is set.
// Null leaves the bars in the clear colour.
void GlesRenderBackend::setBackdrop(const Texture* texture, Color3B tint) {
    if (texture != backdrop_ || !(tint == backdropTint_)) stale_ = true;
    backdrop_ = texture;
    backdropTint_ = tint;
}

// Forgets the damage of the previous frame, so setFrameDamage has to come between this call and
// endFrame. Without it the frame is drawn whole.
void GlesRenderBackend::beginFrame(int pixelWidth, int pixelHeight, const AffineTransform& designToPixels) {
    damageGiven_ = false;
    frameW_ = pixelWidth;
    frameH_ = pixelHeight;
    if (!outputSet_ && (drawableW_ != pixelWidth || drawableH_ != pixelHeight)) {
        drawableW_ = viewW_ = pixelWidth;
        drawableH_ = viewH_ = pixelHeight;
        viewX_ = viewY_ = 0;
        viewportSet_ = false;
        stale_ = true;
    }
    // Frame pixels to clip space, after the director's design-to-pixels mapping.
    float w = pixelWidth > 0 ? static_cast<float>(pixelWidth) : 1.f;
    // A size of zero or less counts as 1 to avoid dividing by zero. For a width of 800 the mapping
    // below takes x = 0 to -1 and x = 800 to 800 * 2 / 800 - 1 = 1.
    float h = pixelHeight > 0 ? static_cast<float>(pixelHeight) : 1.f;
    const AffineTransform toClip{2.f / w, 0.f, 0.f, 2.f / h, -1.f, -1.f};
    frame_.begin(toClip.concat(designToPixels));
}

// Only collects, with no GL call; while drawing_ is off the quads are dropped.
void GlesRenderBackend::drawBatch(const Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    if (drawing_) frame_.add(texture, blend, quads, count);
}

void GlesRenderBackend::setFrameDamage(const FrameDamage& damage) {
    damageGiven_ = true;
    unchanged_ = damage.none();
    damage_ = damage;
}

// An empty result means "draw everything". Boxes are possible only if the drawable keeps its
// contents, since the pixels outside them are left as they were.
std::vector<PixelRect> GlesRenderBackend::scissorBoxes() const {
    std::vector<PixelRect> boxes;
    if (!keepsDrawable_ || !damageGiven_ || damage_.full || frameW_ <= 0 || frameH_ <= 0) return boxes;
    // Frame pixels (rows down) through the letterbox into the drawable (rows up), rounded out.
    const double sx = double(viewW_) / frameW_, sy = double(viewH_) / frameH_;
    const PixelRect view{viewX_, viewY_, viewX_ + viewW_, viewY_ + viewH_};
    for (const PixelRect& r : damage_.rects) {
        // With a 400x300 frame shown at 800x600 from (0, 100), the rect x 10..30, y 20..40 becomes
        // x 20..60, y 620..660: the bottom edge is 100 + (300 - 40) * 2 and the top edge 100 +
        // (300 - 20) * 2.
        const PixelRect box{int(std::floor(viewX_ + r.x0 * sx)), int(std::floor(viewY_ + (frameH_ - r.y1) * sy)),
                            int(std::ceil(viewX_ + r.x1 * sx)), int(std::ceil(viewY_ + (frameH_ - r.y0) * sy))};
        addDisjoint(boxes, box.intersect(view));
    }
    // Each box costs a full drawPicture pass in endFrame, upload included, so their number is
    // limited.
    mergeDown(boxes, kMostBoxes);
    int64_t area = 0;
    for (const PixelRect& b : boxes) area += b.area();
    // Once the boxes cover more than this share of the view, a single whole pass is used instead.
    if (double(area) > kScissorShare * double(viewW_) * double(viewH_)) boxes.clear();
    return boxes;
}

// Tells whether any endFrame has drawn since the last call, and resets the answer, so one caller
// should own it. drew_ speaks for the latest endFrame alone.
bool GlesRenderBackend::takeDrawn() {
    const bool drawn = drawnSinceTaken_;
    drawnSinceTaken_ = false;
    return drawn;
}

void GlesRenderBackend::endFrame() {
    drew_ = false;
    if (!program_ || !drawing_) {
        // The damage of a skipped frame is lost, so the next frame that does draw must be a whole
        // one.
        stale_ = true;
        return;
    }
    // Nothing changed and the drawable still shows the last frame: no GL call at all.
    if (damageGiven_ && unchanged_ && !stale_) return;
    const std::vector<PixelRect> boxes = stale_ ? std::vector<PixelRect>() : scissorBoxes();
    stale_ = false;
    drew_ = drawnSinceTaken_ = true;
    // True when the view leaves part of the drawable free, as with a view 800 wide at x = 100 in a
    // drawable 1000 wide.
    const bool bars = viewX_ != 0 || viewY_ != 0 || viewW_ != drawableW_ || viewH_ != drawableH_;
    if (boxes.empty()) {
        drawPicture(bars);
        return;
    }
    // GL draws each fragment the same whatever the scissor, so the boxes come out exactly as
    // the whole frame would draw them.
    glEnable(GL_SCISSOR_TEST);
    // Clearing and backdrop are repeated for each box as well; the scissor holds both inside it.
    for (const PixelRect& box : boxes) {
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
        drawPicture(bars);
    }
    // Left on, the scissor would also clip the next whole redraw and its clear.
    glDisable(GL_SCISSOR_TEST);
}

void GlesRenderBackend::drawPicture(bool bars) {
    // An opaque full-screen background paints every pixel: clearing under it is wasted.
    if (bars || !frame_.firstRunCoversViewport()) glClear(GL_COLOR_BUFFER_BIT);
    // Goes first because it changes viewport, matrix and buffer contents, all of which are set
    // again below for the picture.
    if (bars) drawBackdrop();
    if (!viewportSet_) {
        glViewport(viewX_, viewY_, viewW_, viewH_);
        viewportSet_ = true;
    }
    const std::vector<Quad>& quads = frame_.quads();
    // With nothing collected, the cleared drawable and its backdrop are the whole picture.
    if (quads.empty()) return;

    setMatrix(frame_.designToClip());
    // The whole frame in one upload, then each run as a range of it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(Quad)), quads.data(),
                 GL_STREAM_DRAW);
    for (const DrawRun& run : frame_.runs()) {
        // Opaque runs need no mixing with what lies under them, whatever blend mode they carry.
        setBlending(run.opaque ? Blending::Off : run.blend == BlendMode::Additive ? Blending::Additive
                                                                                  : Blending::Alpha);
        // A run with no texture, or one that has no GL handle, samples white and so shows its
        // vertex colours unchanged.
        const GLuint handle = run.texture && run.texture->handle ? run.texture->handle : whiteTexture_;
        if (handle != boundTexture_) {
            glBindTexture(GL_TEXTURE_2D, handle);
            boundTexture_ = handle;
        }
        drawRange(run.first, run.count);
    }
}

void GlesRenderBackend::drawBackdrop() {
    // Without a usable picture or drawable the bars simply keep the clear colour.
    if (!backdrop_ || backdrop_->width <= 0 || backdrop_->height <= 0 || drawableW_ <= 0 || drawableH_ <= 0) return;
    const float dw = static_cast<float>(drawableW_), dh = static_cast<float>(drawableH_);
    glViewport(0, 0, drawableW_, drawableH_);
    viewportSet_ = false;  // the picture's own viewport comes back after
    // Maps drawable pixels straight to clip space, since the backdrop spans the whole drawable and
    // not just the view.
    setMatrix(AffineTransform{2.f / dw, 0.f, 0.f, 2.f / dh, -1.f, -1.f});
    const Quad q = coverQuad(dw, dh, backdrop_->width, backdrop_->height,
                             Color4B{backdropTint_.r, backdropTint_.g, backdropTint_.b, 255});
    setBlending(Blending::Off);
    const GLuint handle = backdrop_->handle ? backdrop_->handle : whiteTexture_;
    if (handle != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, handle);
        boundTexture_ = handle;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Quad)), &q, GL_STREAM_DRAW);
    drawRange(0, 1);
}

void GlesRenderBackend::drawRange(std::size_t first, std::size_t count) {
    // 16-bit indices reach kQuadsPerDraw quads past where the attributes point. They point at
    // the buffer's start, across frames (a new upload keeps them), until a frame holds more.
    while (count > 0) {
        // Starting at quad 16000 with 1000 to draw, the first pass takes the 384 that the indices
        // still reach. The next starts at 16384, moves the attributes there and draws the other
        // 616.
        if (first < pointedAt_ || first - pointedAt_ >= kQuadsPerDraw) pointAttributesAt(first < kQuadsPerDraw ? 0 : first);
        const std::size_t offset = first - pointedAt_;
        const std::size_t n = std::min(count, kQuadsPerDraw - offset);
        // The offset is in bytes into the index buffer: six 2-byte indices a quad, so quad 16000
        // starts at byte 192000.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(offset * 6 * sizeof(uint16_t)));
        first += n;
        count -= n;
    }
}

// Shifts the vertex data instead of the indices, so index 0 means the first corner of `quad`. The
// offsets refer to the buffer bound to GL_ARRAY_BUFFER, which must be vertexBuffer_, and they
// count on a Quad being four Vertex records in a row.
void GlesRenderBackend::pointAttributesAt(std::size_t quad) {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    const std::size_t base = quad * sizeof(Quad);
    glVertexAttribPointer(static_cast<GLuint>(attrPosition_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(attrUv_), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
    // Normalised, so a colour byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(static_cast<GLuint>(attrColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
    pointedAt_ = quad;
}

void GlesRenderBackend::setBlending(Blending blending) {
    if (blending == blend_) return;
    if (blending == Blending::Off) {
        glDisable(GL_BLEND);
    } else {
        // Going between alpha and additive needs only a new blend function, as blending is already
        // on.
        if (blend_ == Blending::Off || blend_ == Blending::Unknown) glEnable(GL_BLEND);
        // Textures and vertex colours are premultiplied, so additive light is simply ONE, ONE.
        if (blending == Blending::Additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    blend_ = blending;
}

void GlesRenderBackend::setMatrix(const AffineTransform& m) {
    if (matrixSet_ && m.a == matrix_.a && m.b == matrix_.b && m.c == matrix_.c && m.d == matrix_.d &&
        m.tx == matrix_.tx && m.ty == matrix_.ty)
        return;
    // GL reads this column by column, so the translation comes last: x becomes a * x + c * y + tx.
    // GLES2 does not accept a transpose flag other than GL_FALSE.
    const float matrix[9] = {m.a, m.b, 0.f, m.c, m.d, 0.f, m.tx, m.ty, 1.f};
    glUniformMatrix3fv(uniformMatrix_, 1, GL_FALSE, matrix);
    matrix_ = m;
    matrixSet_ = true;
}

// Expects width * height * 4 bytes in `rgba`. A texture that already has a handle gets new pixels
// under the same one.
bool GlesRenderBackend::uploadTexture(Texture& texture, const uint8_t* rgba) {
    if (!rgba || texture.width <= 0 || texture.height <= 0) return false;
    GLuint handle = texture.handle;
    if (!handle) glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    boundTexture_ = handle;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, texture.width, texture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps and clamped edges: what GLES2 allows for pictures of any size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        logLine("gles: texture '%s' upload failed (GL error 0x%x)", texture.name.c_str(), err);
        // Only a handle created in this call is deleted; one the texture already had stays with
        // it.
        if (!texture.handle) glDeleteTextures(1, &handle);
        return false;
    }
    texture.handle = handle;
    return true;
}

void GlesRenderBackend::destroyTexture(Texture& texture) {
    if (texture.handle) {
        GLuint handle = texture.handle;
        glDeleteTextures(1, &handle);
        // GL unbinds a deleted texture and may give its number to a new one, so the remembered
        // binding has to go as well.
        if (handle == boundTexture_) boundTexture_ = 0;
        texture.handle = 0;
    }
}

// Reads the whole drawable, bars included, and returns nothing if either side is zero or less.
std::vector<uint8_t> GlesRenderBackend::readPixels(int& width, int& height) const {
    width = drawableW_;
    height = drawableH_;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height) * 4);
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in; with an odd height the middle row stays. For 5 rows, 0
    // trades with 4 and 1 with 3.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The window is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}

// False when there are no pixels to read; otherwise the result is that of writing the PNG.
bool GlesRenderBackend::saveScreenshot(const std::string& path) const {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels = readPixels(w, h);
    if (pixels.empty()) {
        logLine("gles: nothing to take a screenshot of");
        return false;
    }
    return Image::writePng(path, w, h, pixels.data());
}

}  // namespace eng
