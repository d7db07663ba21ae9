#pragma once
// A line (or lines, split at '\n', and at spaces or between CJK characters when given a
// width to wrap at) of text drawn from a bitmap font's page picture, one quad per glyph. The anchor defaults to the centre, like a sprite's. A label whose font cannot be
// read still exists and keeps its text, it just draws nothing: screens carry on without a font.
#include <string>
#include <vector>

#include "engine/scene/BitmapFont.h"
#include "engine/scene/Node.h"

namespace eng {

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
public:
    static Label* createWithBMFont(const std::string& fntName, const std::string& text,
                                   TextAlignment alignment = TextAlignment::Left);
    Label();
    using Node::init;
    bool init(const std::string& fntName, const std::string& text, TextAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }
    // Lines longer than this (in the label's own units) break into balanced lines; 0 (the
    // default) never breaks. The string stays as given.
    void setWrapWidth(float width);
    float getWrapWidth() const { return wrapWidth_; }
    int getLineCount() const { return lineCount_; }
    BitmapFont* getFont() const { return font_.get(); }
    Texture* getTexture() const { return texture_.get(); }

    // One laid-out glyph in the label's own space (y up, origin at the bottom-left).
    struct PlacedGlyph {
        uint32_t codePoint = 0;
        Rect rect;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    };
    const std::vector<PlacedGlyph>& placedGlyphs() const { return placed_; }

    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity) override;

private:
    void layout();

    std::string fntName_;
    std::string text_;
    TextAlignment alignment_ = TextAlignment::Left;
    float wrapWidth_ = 0.f;
    int lineCount_ = 0;
    RefPtr<BitmapFont> font_;
    RefPtr<Texture> texture_;
    std::vector<PlacedGlyph> placed_;
};

}  // namespace eng
