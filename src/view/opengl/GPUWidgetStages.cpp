// The fixed-function draw stages of the GPU widget: texture units with
// combiners, blending and alpha test set up for one kind of picture, the
// drawing, and the reset of what the set-up changed.

#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/opengl/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zelvo {
namespace GPU {

namespace {

using ActiveTextureFn = void (*)(GLenum);
using MultiTexCoord2fFn = void (*)(GLenum, GLfloat, GLfloat);

// The entry point is looked up on first use and kept in a static. A null result is not kept, so
// the next call asks again; while there is none the call does nothing and the active unit stays as
// it was.
void activeUnit(int unit) {
    static ActiveTextureFn fn = nullptr;
    if (!fn)
        fn = reinterpret_cast<ActiveTextureFn>(OGL::EntryPoint("glActiveTextureARB"));
    if (fn)
        fn(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// Has to come before the glVertex call it belongs to, because a vertex takes the coordinates
// current at that moment. Unlike activeUnit it may be used between glBegin and glEnd.
void unitCoord(int unit, float s, float t) {
    static MultiTexCoord2fFn fn = nullptr;
    if (!fn)
        fn = reinterpret_cast<MultiTexCoord2fFn>(OGL::EntryPoint("glMultiTexCoord2fARB"));
    if (fn)
        fn(GL_TEXTURE0 + static_cast<GLenum>(unit), s, t);
}

// One source of a combiner with its operand.
struct Term {
    GLenum source;
    GLenum operand;
};
constexpr Term kTexRGB{GL_TEXTURE, GL_SRC_COLOR};
// In a colour combiner an alpha operand spreads the single alpha value over red, green and blue.
// Kinds 3 and 9 of ImageStageSetup use this to turn alpha into a grey level.
constexpr Term kTexA{GL_TEXTURE, GL_SRC_ALPHA};
constexpr Term kTexOneMinusA{GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA};
// GL_PREVIOUS is the result of the unit before; on unit 0 it is the primary colour set with
// glColor.
constexpr Term kPrevRGB{GL_PREVIOUS, GL_SRC_COLOR};
constexpr Term kPrevA{GL_PREVIOUS, GL_SRC_ALPHA};
constexpr Term kConstRGB{GL_CONSTANT, GL_SRC_COLOR};
constexpr Term kConstA{GL_CONSTANT, GL_SRC_ALPHA};

// How many terms count depends on the mode: GL_REPLACE reads a, GL_MODULATE gives a * b, and
// GL_INTERPOLATE gives a * c + b * (1 - c).
struct Combiner {
    GLenum mode;
    Term a, b, c;
};
// Slots the mode does not read get kPrevRGB, a source that is valid on every unit, so the setters
// can write all three slots without special cases.
Combiner replaceOf(Term x) { return {GL_REPLACE, x, kPrevRGB, kPrevRGB}; }
Combiner modulateOf(Term x, Term y) { return {GL_MODULATE, x, y, kPrevRGB}; }
Combiner interpolateOf(Term x, Term y, Term z) { return {GL_INTERPOLATE, x, y, z}; }

// Writes to the active unit, so activeUnit has to come first. All slots and the scale are written
// on every call because the texture environment keeps its old values: a scale of 2 left behind
// would double the colour.
void setColorCombiner(const Combiner& c) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, static_cast<GLint>(c.mode));
    const GLenum sources[3] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    const GLenum operands[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    const Term terms[3] = {c.a, c.b, c.c};
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, sources[i], static_cast<GLint>(terms[i].source));
        glTexEnvi(GL_TEXTURE_ENV, operands[i], static_cast<GLint>(terms[i].operand));
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
}

// The alpha combiner accepts only the two alpha operands; a colour operand would be a GL error and
// leave the old operand in place. The mapping lets the same Term, such as the filler kPrevRGB,
// serve both setters.
GLenum alphaOperand(GLenum operand) {
    if (operand == GL_SRC_COLOR)
        return GL_SRC_ALPHA;
    if (operand == GL_ONE_MINUS_SRC_COLOR)
        return GL_ONE_MINUS_SRC_ALPHA;
    return operand;
}

void setAlphaCombiner(const Combiner& c) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, static_cast<GLint>(c.mode));
    const GLenum sources[3] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    const GLenum operands[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    const Term terms[3] = {c.a, c.b, c.c};
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, sources[i], static_cast<GLint>(terms[i].source));
        glTexEnvi(GL_TEXTURE_ENV, operands[i], static_cast<GLint>(alphaOperand(terms[i].operand)));
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

// The active unit textures with the combiners.
void combine(const Combiner& rgb, const Combiner& alpha) {
    glEnable(GL_TEXTURE_2D);
    // The combiner settings take effect only in GL_COMBINE mode, and ResetUnit leaves GL_REPLACE
    // behind, so the mode is set anew for every stage.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    setColorCombiner(rgb);
    setAlphaCombiner(alpha);
}

// The constant belongs to the active unit and is what the kConst terms read there. It can be
// changed between draws without touching the combiners, as kind 4 in ImageStageTile does.
void envColor(float r, float g, float b, float a) {
    const GLfloat colour[4] = {r, g, b, a};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

// NaN fails the comparison and becomes 0, so an undefined opacity counts as transparent.
float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// In texels: DrawTile adds it before dividing by the texture size.
constexpr float kTexelOffset = -0.033f;
// Keeps points and lines off the pixel edges. With one unit per pixel, 10 becomes 10.375, so a
// small rounding error cannot move a dot from pixel 10 to pixel 9. The filled shapes do not use
// it.
constexpr float kVertexOffset = 0.375f;
// Alpha or opacity below this counts as nothing to draw. For kinds 5, 6 and 8 it also decides
// between one and two texture units, and set-up, tile and end must all make that choice alike.
constexpr float kTiny = 1e-5f;

// Only switches the alpha test on; the comparison is whatever glAlphaFunc set last. Kind 4 changes
// it and ImageStageEnd puts GL_GREATER 0 back, under which fully transparent fragments are
// dropped.
void blendOver() {
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void blendOff() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
}

// Colour with its clamped alpha as the current colour; blending when the
// alpha is below 1. Returns the alpha.
float currentColour(const QColor& color) {
    const float a = clamp01(static_cast<float>(color.alphaF()));
    glColor4f(static_cast<float>(color.redF()), static_cast<float>(color.greenF()), static_cast<float>(color.blueF()),
              a);
    return a;
}

// count is in points, so xy must hold 2 * count floats.
void vertices(GLenum mode, const float* xy, int count, float offset) {
    glBegin(mode);
    for (int i = 0; i < count; ++i)
        glVertex2f(xy[2 * i] + offset, xy[2 * i + 1] + offset);
    glEnd();
}

// Stipple set-up: false when the pattern draws nothing.
bool stipple(quint32 word) {
    // The low 16 bits are the pattern and bits 16 to 23 the repeat factor, with 0 read as 1.
    // Example: 0x000200FF has factor 2 and pattern 0x00FF, which draws 16 pixels and then skips
    // 16. A pattern of 0xFFFF is a solid line and leaves stippling alone, so callers may disable
    // it afterwards in every case.
    const GLushort pattern = static_cast<GLushort>(word & 0xFFFFu);
    if (pattern == 0)
        return false;
    if (pattern != 0xFFFF) {
        const GLint factor = static_cast<GLint>((word >> 16) & 0xFFu);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(factor == 0 ? 1 : factor, pattern);
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- clip mask

void GPUWidget::BeginClipMask(bool clear, float depth) {
    // Without depth bits the depth test would pass everywhere, so a mask could not hold anything
    // back and none is started.
    if (!m_currentContext || m_currentContext->Mode().depthBits == 0)
        return;
    // Has to precede glClear, which obeys the depth mask: EndClipMask leaves depth writes off, and
    // the clear would then change nothing in the depth buffer.
    glDepthMask(GL_TRUE);
    if (clear) {
        glClearDepth(depth);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (m_currentContext->Mode().stencilBits != 0)
            bits |= GL_STENCIL_BUFFER_BIT;
        glClear(bits);
    }
    glEnable(GL_DEPTH_TEST);
    // While the mask is built, a fragment is written only where its depth differs from the stored
    // one, and colour writes are off, so the mask shapes change depth and leave the picture as it
    // is.
    glDepthFunc(GL_NOTEQUAL);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // With a clear depth of 0, FillQuad and FillFan work at z = -1 while the mask is built;
    // EndClipMask takes them back to z = 0.
    if (depth == 0.0f)
        m_shapeDepth = -1.0f;
}

// The rectangles lie at z = 0, the same z that FillQuad and FillFan use after EndClipMask. This is
// what makes the GL_EQUAL test there accept the pixels written here.
void GPUWidget::FillMaskRects(const Zelvo::Detail::RectRegion& region) {
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& r : region) {
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(static_cast<float>(r.left), static_cast<float>(r.top), 0.0f);
        glVertex3f(static_cast<float>(r.right), static_cast<float>(r.top), 0.0f);
        glVertex3f(static_cast<float>(r.left), static_cast<float>(r.bottom), 0.0f);
        glVertex3f(static_cast<float>(r.right), static_cast<float>(r.bottom), 0.0f);
        glEnd();
    }
}

// From here on drawing is tested against the finished mask. Depth writes go off so that the
// drawing cannot alter the mask it is tested against; the depth test itself stays on until
// DisableClipMask.
void GPUWidget::EndClipMask() {
    glDepthFunc(GL_EQUAL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_FALSE);
    m_shapeDepth = 0.0f;
}

void GPUWidget::DisableClipMask() { glDisable(GL_DEPTH_TEST); }

// ---------------------------------------------------------------- image stages

void GPUWidget::ResetUnit(int unit) {
    // Leaves the given unit active. Callers that used both units therefore reset unit 1 first and
    // unit 0 last, so that later code finds unit 0 active.
    activeUnit(unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

// With two units the tile goes on unit 1 and unit 0 keeps the texture that ImageStageSetup bound;
// with one unit the tile itself is on unit 0. The combiners must have been set up for the same
// number of units.
void GPUWidget::DrawTile(const StageTile& tile, bool twoUnits) {
    const int unit = twoUnits ? 1 : 0;
    activeUnit(unit);
    tile.texture->Bind();
    const float W = static_cast<float>(tile.texture->Width()), H = static_cast<float>(tile.texture->Height());
    // Only the used part of the texture is shown. Example: 200 used texels in a width of 256 give
    // s1 = 199.967 / 256, about 0.781.
    const float s0 = kTexelOffset / W, s1 = (static_cast<float>(tile.usedWidth) + kTexelOffset) / W;
    const float t0 = kTexelOffset / H, t1 = (static_cast<float>(tile.usedHeight) + kTexelOffset) / H;
    const float* c = tile.corners;  // TL, TR, BR, BL
    float bs0 = 0, bs1 = 0, bt0 = 0, bt1 = 0;
    if (twoUnits && m_boundTexture) {
        const double Wb = m_boundTexture->Width(), Hb = m_boundTexture->Height();
        // Anchored to the image, one texel per viewport pixel.
        bs0 = static_cast<float>(std::fmod((c[0] - tile.anchorX) / Wb, Wb) + kTexelOffset / Wb);
        bs1 = static_cast<float>(std::fmod((c[4] - tile.anchorX) / Wb, Wb) + kTexelOffset / Wb);
        bt0 = static_cast<float>(std::fmod((c[1] - tile.anchorY) / Hb, Hb) + kTexelOffset / Hb);
        bt1 = static_cast<float>(std::fmod((c[5] - tile.anchorY) / Hb, Hb) + kTexelOffset / Hb);
    }
    struct Corner {
        int index;
        float s, t, bs, bt;
    };
    // The corners arrive in order around the quad, but a triangle strip needs them in zigzag: top
    // left, top right, bottom left, bottom right. Hence 3 comes before 2.
    const Corner strip[4] = {{0, s0, t0, bs0, bt0}, {1, s1, t0, bs1, bt0}, {3, s0, t1, bs0, bt1}, {2, s1, t1, bs1, bt1}};
    glBegin(GL_TRIANGLE_STRIP);
    for (const Corner& k : strip) {
        unitCoord(unit, k.s, k.t);
        if (twoUnits)
            unitCoord(0, k.bs, k.bt);
        glVertex2f(c[2 * k.index], c[2 * k.index + 1]);
    }
    glEnd();
}

// Prepares the units for one kind of picture; ImageStageTile then draws with them and
// ImageStageEnd must get the same kind to undo it. On false, for an unknown kind or an opacity
// below kTiny, no GL state has been changed.
bool GPUWidget::ImageStageSetup(int kind, const ImageStageArgs& args) {
    switch (kind) {
    // Unit 0 yields the bound texture and unit 1 lays the tile over it by the tile's alpha: tile *
    // a + bound * (1 - a). The mixing happens in the combiners, so framebuffer blending is not
    // needed.
    case 0:
        m_boundTexture = args.texture;
        activeUnit(0);
        combine(replaceOf(kTexRGB), replaceOf(kTexA));
        if (args.texture)
            args.texture->Bind();
        activeUnit(1);
        combine(interpolateOf(kTexRGB, kPrevRGB, kTexA), replaceOf(kPrevA));
        return true;
    // The colour comes from the bound texture and the alpha from the tile, so the tile acts as a
    // stencil for it. With opacity 0.5 a tile alpha of 0.8 ends as 0.4.
    case 1: {
        const float o = clamp01(args.opacity);
        if (o < kTiny)
            return false;
        blendOver();
        m_boundTexture = args.texture;
        activeUnit(0);
        combine(replaceOf(kTexRGB), replaceOf(kTexA));
        if (args.texture)
            args.texture->Bind();
        activeUnit(1);
        if (o != 1.0f) {
            combine(replaceOf(kPrevRGB), modulateOf(kTexA, kConstA));
            envColor(1, 1, 1, o);
        } else {
            combine(replaceOf(kPrevRGB), replaceOf(kTexA));
        }
        return true;
    }
    case 2:
    case 7: {
        const float o = clamp01(args.opacity);
        if (o < kTiny)
            return false;
        blendOver();
        activeUnit(0);
        if (o > 0.99999f) {
            combine(replaceOf(kTexRGB), replaceOf(kTexA));
        } else {
            // A format without alpha has nothing to scale, so the opacity itself becomes the
            // alpha.
            combine(replaceOf(kTexRGB), TextureFormatHasAlpha(args.format) ? modulateOf(kTexA, kConstA) : replaceOf(kConstA));
            envColor(1, 1, 1, o);
        }
        return true;
    }
    // Shows the tile's alpha as an opaque grey picture.
    case 3:
        activeUnit(0);
        combine(replaceOf(kTexA), replaceOf(kConstA));
        envColor(1, 1, 1, 1);
        return true;
    case 4:
        glEnable(GL_ALPHA_TEST);
        activeUnit(0);
        combine(replaceOf(kConstRGB), replaceOf(kTexA));
        return true;
    case 5:
    case 6:
    case 8: {
        m_boundTexture = args.texture;
        m_effectColor = args.effectColor;
        const float a = clamp01(static_cast<float>(args.effectColor.alphaF()));
        blendOver();
        // The mask is the tile's alpha or its complement: a tile alpha of 0.25 counts as 0.25 when
        // inside is set and as 0.75 otherwise.
        const Term mask = args.inside ? kTexA : kTexOneMinusA;
        // Without a visible effect colour the bound texture supplies the colour and unit 1 the
        // mask. Otherwise the constant colour fills the mask, its alpha multiplied in, and one
        // unit is enough.
        if (a < kTiny) {
            activeUnit(0);
            combine(replaceOf(kTexRGB), replaceOf(kTexA));
            if (args.texture)
                args.texture->Bind();
            activeUnit(1);
            combine(replaceOf(kPrevRGB), replaceOf(mask));
        } else {
            activeUnit(0);
            combine(replaceOf(kConstRGB), modulateOf(mask, kConstA));
            envColor(static_cast<float>(args.effectColor.redF()), static_cast<float>(args.effectColor.greenF()),
                     static_cast<float>(args.effectColor.blueF()), a);
        }
        return true;
    }
    case 9:
        // Needed by InvertingPasses: its squaring ignores the source colour, so texels of alpha 0
        // would still change the background if the alpha test did not drop them.
        glEnable(GL_ALPHA_TEST);
        activeUnit(0);
        combine(replaceOf(kTexA), replaceOf(kTexA));
        glEnable(GL_BLEND);
        return true;
    default: return false;
    }
}

void GPUWidget::InvertingPasses(const std::function<void()>& draw) {
    glEnable(GL_BLEND);
    if (m_currentCaps && m_currentCaps->HasExtensions(kExtNVBlendSquare)) {
        glBlendFunc(GL_DST_COLOR, GL_ONE);
        draw();
        glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            draw();
    }
    glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    draw();
}

// Kinds 1, 2, 7 and 9 skip a tile whose Uniform() is negative; the other kinds draw it.
void GPUWidget::ImageStageTile(int kind, const StageTile& tile) {
    if (!tile.texture)
        return;
    switch (kind) {
    case 0: DrawTile(tile, true); break;
    case 1:
        if (tile.texture->Uniform() < 0)
            return;
        DrawTile(tile, true);
        break;
    case 2:
    case 7:
        if (tile.texture->Uniform() < 0)
            return;
        DrawTile(tile, false);
        break;
    case 3: DrawTile(tile, false); break;
    // Sorts texels by alpha in three passes over the same quad: all in dark grey, then alpha 0 in
    // black, then alpha 1 in white. Partly transparent texels, say alpha 0.5, keep the grey. The
    // grey pass has to be first or it would cover the others.
    case 4: {
        const QColor grey(Qt::darkGray);
        envColor(static_cast<float>(grey.redF()), static_cast<float>(grey.greenF()), static_cast<float>(grey.blueF()),
                 1);
        glAlphaFunc(GL_ALWAYS, 1.0f);
        DrawTile(tile, false);
        envColor(0, 0, 0, 1);
        glAlphaFunc(GL_EQUAL, 0.0f);
        DrawTile(tile, false);
        envColor(1, 1, 1, 1);
        glAlphaFunc(GL_EQUAL, 1.0f);
        DrawTile(tile, false);
        break;
    }
    case 5:
    case 6:
    case 8:
        // The same test as in ImageStageSetup, made on the colour stored there, so the number of
        // units matches the combiners.
        DrawTile(tile, clamp01(static_cast<float>(m_effectColor.alphaF())) < kTiny);
        break;
    case 9:
        if (tile.texture->Uniform() < 0)
            return;
        InvertingPasses([&] { DrawTile(tile, false); });
        break;
    default: break;
    }
}

void GPUWidget::ImageStageEnd(int kind) {
    switch (kind) {
    case 0:
        m_boundTexture = nullptr;
        ResetUnit(1);
        ResetUnit(0);
        break;
    case 1:
        m_boundTexture = nullptr;
        ResetUnit(1);
        ResetUnit(0);
        blendOff();
        break;
    case 2:
    case 7:
        ResetUnit(0);
        blendOff();
        break;
    case 3:
        activeUnit(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        break;
    case 4:
        activeUnit(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        // Undoes the comparison that the last pass of ImageStageTile left behind; with GL_EQUAL 1
        // still set, later blended drawing would lose all its translucent fragments.
        glAlphaFunc(GL_GREATER, 0.0f);
        glDisable(GL_ALPHA_TEST);
        break;
    case 5:
    case 6:
    case 8:
        m_boundTexture = nullptr;
        if (clamp01(static_cast<float>(m_effectColor.alphaF())) < kTiny)
            ResetUnit(1);
        ResetUnit(0);
        blendOff();
        break;
    case 9:
        blendOff();
        ResetUnit(0);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- shapes

void GPUWidget::DrawDots(const float* xy, int count, const QColor& color) {
    // Invisible dots return before any GL state is touched. Opaque ones are drawn without
    // blending.
    if (clamp01(static_cast<float>(color.alphaF())) < kTiny)
        return;
    const float a = currentColour(color);
    if (a < 1.0f)
        blendOver();
    vertices(GL_POINTS, xy, count, kVertexOffset);
    if (a < 1.0f)
        blendOff();
}

void GPUWidget::DrawInvertedDots(const float* xy, int count) {
    // White is required: InvertingPasses multiplies by the source colour, and a darker one would
    // invert only in part.
    glColor4f(1, 1, 1, 1);
    InvertingPasses([&] { vertices(GL_POINTS, xy, count, kVertexOffset); });
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
}

void GPUWidget::DrawLines(const float* xy, int count, bool strip, const QColor& color, quint32 word, float width) {
    if (clamp01(static_cast<float>(color.alphaF())) < kTiny || (word & 0xFFFFu) == 0)
        return;
    const float a = currentColour(color);
    if (a < 1.0f)
        blendOver();
    // The result can be ignored because an empty pattern has already returned above. Width and
    // stipple are put back after drawing, since GL keeps both.
    stipple(word);
    glLineWidth(width);
    vertices(strip ? GL_LINE_STRIP : GL_LINES, xy, count, kVertexOffset);
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
    if (a < 1.0f)
        blendOff();
}

void GPUWidget::DrawStripeLines(const float* xy, int count, bool strip, cTexture* stripes, const QColor& color) {
    if (!stripes || count <= 0)
        return;
    // Across the screen: a point's texel is its own pixel.
    StripeStage(xy, xy, count, strip, stripes, color);
}

// Measures the stripes along the line instead of across the screen, so they follow the outline.
// The points are joined as a strip, so a closed outline needs its first point repeated at the end.
void GPUWidget::DrawStripeOutline(const float* xy, int count, cTexture* stripes, const QColor& color,
                                  int stripeWidth) {
    if (!stripes || count < 2)
        return;
    std::vector<float> along(static_cast<std::size_t>(2 * count), 0.0f);
    double length = 0.0;
    for (int i = 1; i < count; ++i) {
        const double dx = std::fabs(double(xy[2 * i]) - xy[2 * i - 2]);
        const double dy = std::fabs(double(xy[2 * i + 1]) - xy[2 * i - 1]);
        // A GL line covers about one pixel per step on its longer axis, so that axis counts as the
        // length.
        length += std::max(dx, dy);
        along[static_cast<std::size_t>(2 * i)] = static_cast<float>(length);
    }
    // Stretches the lengths so that a whole number of stripe pairs fits and no partial pair is
    // left at the end. Example: length 50 and stripe width 4 give a pair of 8, round(6.25) = 6
    // pairs, a stretch of 48 / 50 = 0.96 and an end at 48. Points that all coincide have length 0
    // and skip the division.
    const double repeat = 2.0 * std::max(1, stripeWidth);
    const double repeats = std::max(1.0, std::round(length / repeat));
    const double stretch = length > 0.0 ? repeats * repeat / length : 1.0;
    for (int i = 0; i < count; ++i)
        along[static_cast<std::size_t>(2 * i)] = static_cast<float>(along[static_cast<std::size_t>(2 * i)] * stretch);
    StripeStage(xy, along.data(), count, true, stripes, color);
}

// xy holds the positions and st the matching stripe coordinates in texels, count pairs each; st is
// divided by the texture size here.
void GPUWidget::StripeStage(const float* xy, const float* st, int count, bool strip, cTexture* stripes,
                            const QColor& color) {
    activeUnit(0);
    stripes->Bind();
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    // Black and white take the stripe texture as it is; other colours tint it by multiplication.
    if (rgb == 0xFFFFFF || rgb == 0) {
        combine(replaceOf(kTexRGB), replaceOf(kTexA));
    } else {
        combine(modulateOf(kTexRGB, kConstRGB), replaceOf(kTexA));
        envColor(static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                 static_cast<float>(color.blueF()), static_cast<float>(color.alphaF()));
    }
    // The division is in whole numbers, so the phase moves in steps of a tenth of the texture: a
    // time of 3456 gives -0.3. After -0.9 it returns to 0.
    const float phase = static_cast<float>((m_animationTime % 10000) / 1000) / -10.0f;
    // The texture matrix belongs to the active unit, so unit 0 has to stay active until the
    // identity is loaded again below. The matrix mode must go back to GL_MODELVIEW, or later
    // transforms would land in the texture matrix.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(phase, 0.0f, 0.0f);
    const float Ws = static_cast<float>(stripes->Width()), Hs = static_cast<float>(stripes->Height());
    glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (int i = 0; i < count; ++i) {
        unitCoord(0, st[2 * i] / Ws, st[2 * i + 1] / Hs);
        glVertex2f(xy[2 * i] + kVertexOffset, xy[2 * i + 1] + kVertexOffset);
    }
    glEnd();
    ResetUnit(0);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

void GPUWidget::DrawInvertedLines(const float* xy, int count, bool strip, quint32 word, float width) {
    glColor4f(1, 1, 1, 1);
    if ((word & 0xFFFFu) == 0)
        return;
    stipple(word);
    glLineWidth(width);
    InvertingPasses([&] { vertices(strip ? GL_LINE_STRIP : GL_LINES, xy, count, kVertexOffset); });
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
}

// The corners go around the quad as in DrawTile, and 0, 1, 3, 2 turns them into a strip. The depth
// comes from m_shapeDepth, so the quad can build a clip mask or be drawn through one.
void GPUWidget::FillQuad(const float corners[8], const QColor& color) {
    if (clamp01(static_cast<float>(color.alphaF())) < kTiny)
        return;
    const float a = currentColour(color);
    if (a < 1.0f)
        blendOver();
    glBegin(GL_TRIANGLE_STRIP);
    for (int index : {0, 1, 3, 2})
        glVertex3f(corners[2 * index], corners[2 * index + 1], m_shapeDepth);
    glEnd();
    if (a < 1.0f)
        blendOff();
}

// The fan does not close itself: to fill the full circle the rim has to end with its first point
// again. Blending is on for every alpha; at alpha 1 the result is simply the colour.
void GPUWidget::FillFan(const float centre[2], const float* rim, int count, const QColor& color) {
    if (clamp01(static_cast<float>(color.alphaF())) < kTiny)
        return;
    currentColour(color);
    blendOver();
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(centre[0], centre[1], m_shapeDepth);
    for (int i = 0; i < count; ++i)
        glVertex3f(rim[2 * i], rim[2 * i + 1], m_shapeDepth);
    glEnd();
    blendOff();
}

} // namespace GPU
} // namespace Zelvo
