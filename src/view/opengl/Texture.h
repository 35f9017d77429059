#pragma once
// Textures of the GL view: the eight texel formats and their GL parameters,
// the texture record with its shared GL name, the lock protocol through which
// callers fill a texture, the four-slot scratch heap of the upload buffers,
// texel repacking and mipmap reduction, the uniform-colour test with the
// context's cache that lets flat tiles share one GL name, and the checker
// and stripe pattern textures.
//
// Everything here runs on the interface thread with the owning widget's
// context current (OGL::TopContext).

#include <QColor>
#include <QSize>

#include <qopengl.h>

#include <cstdint>
#include <map>
#include <memory>

namespace OGL {

struct TextureFormat {
    GLint internalFormat;
    GLenum format;
    GLenum type;
    unsigned bytes;
};

// The GL parameters of a format code 0..7; a higher code is a programming
// error and ends the process.
TextureFormat TextureFormatInfo(unsigned code);

} // namespace OGL

namespace Zelvo {
namespace GPU {

// Texel formats (codes 0..7; kNoFormat for a texture without one).
enum TextureFormatCode : unsigned {
    kTexAlpha8 = 0,
    kTexLuminance8 = 1,
    kTexLuminanceAlpha8 = 2,
    kTexRGB565 = 3,
    kTexBGRA5551 = 4,
    kTexBGRA4444 = 5,
    kTexBGRX8 = 6,
    kTexBGRA8 = 7,
    kNoFormat = 8,
};

// Filter kinds.
enum TextureFilterKind : unsigned { kFilterNearest = 0, kFilterLinear = 1, kFilterLinearMipmap = 2 };

// Uniform states of a texture (and of the cached textures it may share).
enum UniformState : int {
    kOwnContent = 0,
    kUniformColor = 1,
    kUniformTransparent = -1,
    kTransparentMixed = -2,
    kNoContent = -666,  // in a lock: nothing to upload, show an empty texture
};

constexpr unsigned kWrapClampToEdge = 1;
constexpr unsigned kWrapRepeat = 0;

unsigned TextureFormatBytes(unsigned code);
bool TextureFormatHasAlpha(unsigned code);

// A GL texture name shared by reference.
struct sTextureName {
    std::int32_t count = 1;
    GLuint name = 0;
};

// A rectangle of texels, right and bottom exclusive.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class cTexture;

// One pending update of a texture.
struct sTextureLock {
    std::uint32_t rows = 0;
    std::uint32_t pitch = 0;
    unsigned char* buffer = nullptr;
    const TexelRect* rect = nullptr;
    cTexture* texture = nullptr;
    std::uint32_t uploadFormat = 0;
    std::int32_t uniform = 0;
};

class cTexture {
public:
    cTexture();
    ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    // Sizes the texture: each side limited to the GPU's maximum, then rounded
    // down to a power of two. An unchanged texture that holds a name keeps it
    // (and its filter kinds). Always true.
    bool Init(int width, int height, unsigned format, unsigned wrap, bool mipmaps, unsigned minKind, unsigned magKind);
    // Start an update of the whole texture, or of a rectangle of a texture
    // that already holds a name; false (and one critical line) otherwise.
    bool Lock(sTextureLock& lock, bool uniformTest);
    bool LockRect(sTextureLock& lock, const TexelRect& rect, bool uniformTest);
    // Chooses the upload format the GPU supports and takes the buffer.
    bool PrepareLockBuffer(sTextureLock& lock);
    // Uploads the filled lock and empties it.
    void Unlock(sTextureLock& lock);
    void Bind();
    void SetMinFilterKind(unsigned kind);
    void SetMagFilterKind(unsigned kind);

    bool IsCreated() const { return *m_nameSlot != nullptr; }
    // Drops the name reference and forgets the shared state.
    void Release();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Levels() const { return m_levels; }
    int Uniform() const { return m_uniform; }
    unsigned Format() const { return m_format; }
    unsigned Wrap() const { return m_wrap; }
    unsigned MinKind() const { return m_minKind; }
    unsigned MagKind() const { return m_magKind; }
    GLenum MinFilterWanted() const { return m_minFilterWanted; }
    GLenum MinFilterApplied() const { return m_minFilterApplied; }
    GLenum MagFilterWanted() const { return m_magFilterWanted; }
    GLenum MagFilterApplied() const { return m_magFilterApplied; }
    GLuint GLName() const { return *m_nameSlot ? (*m_nameSlot)->name : 0; }
    const sTextureName* SharedName() const { return *m_nameSlot; }

private:
    friend class MonotoneCache;
    // Drops this texture's reference; the last one deletes the GL name (when
    // deleteName) and the record.
    void DropName(bool deleteName);
    void ShareNameOf(const cTexture& other);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_levels = 0;
    std::int32_t m_uniform = 0;
    sTextureName** m_nameSlot = nullptr;
    std::uint32_t m_format = kNoFormat;
    std::uint32_t m_wrap = kWrapClampToEdge;
    std::uint32_t m_minKind = 0;
    std::uint32_t m_magKind = 0;
    GLenum m_minFilterWanted = 0;
    GLenum m_minFilterApplied = 0;
    GLenum m_magFilterWanted = 0;
    GLenum m_magFilterApplied = 0;
};

// The process-wide scratch heap of upload buffers: four slots whose blocks
// are kept for reuse until the process ends.
class TextureHeap {
public:
    static constexpr int kSlots = 4;
    static TextureHeap& Instance();

    // First free slot large enough, in slot order; otherwise the smallest
    // free slot (or an empty one) gets a new block of exactly bytes. All four
    // in use ends the process.
    unsigned char* Alloc(std::size_t bytes);
    // A pointer that is no slot's block ends the process; null is ignored.
    void Free(unsigned char* block);

    // Test support: capacity and use of a slot, and the slot of a block (-1).
    std::size_t Capacity(int slot) const { return m_slots[slot].capacity; }
    bool InUse(int slot) const { return m_slots[slot].inUse; }
    int SlotOf(const unsigned char* block) const;
    // Test support: drops every block (none may be in use).
    void ResetForTest();

private:
    TextureHeap() = default;
    struct Slot {
        std::size_t capacity = 0;
        std::unique_ptr<unsigned char[]> block;
        bool inUse = false;
    };
    Slot m_slots[kSlots];
};

// Converts tightly packed source rows of one format into destination rows
// pitch bytes apart. Source and destination may be the same buffer only for
// 6 -> 7, which then sets every fourth byte alone. A pair without a
// conversion ends the process.
void RepackTexels(unsigned char* dst, unsigned dstFormat, std::size_t dstPitch, const unsigned char* src,
                  const QSize& size, unsigned srcFormat);
// The next mipmap level of a tightly packed source, each byte separately.
void ReduceTexels(unsigned char* dst, std::size_t dstPitch, const unsigned char* src, const QSize& srcSize,
                  unsigned format);
// 0 when the whole texture's texels differ, else the uniform state, with the
// key colour as B, G, R, A in memory (a QRgb value).
int TestUniform(std::uint32_t& key, const unsigned char* data, const cTexture& texture, unsigned format);

// Uniform textures of one context, shared by the textures drawn in it.
class MonotoneCache {
public:
    MonotoneCache() = default;
    ~MonotoneCache();
    MonotoneCache(const MonotoneCache&) = delete;
    MonotoneCache& operator=(const MonotoneCache&) = delete;

    // Gives the locked texture the cached texture of the key (same size,
    // upload format, levels and wrap), making and uploading one when there is
    // none.
    void Acquire(std::uint32_t key, sTextureLock& lock);
    // Drops every cached texture, deleting unshared GL names (context current).
    void Clear();
    // Frees the entries without touching GL (the context is going away).
    void Abandon();
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }

private:
    std::multimap<std::uint32_t, std::unique_ptr<cTexture>> m_entries;
};

// 256 x 256 pattern textures (format 7, repeat, nearest): a checker whose
// square at the origin has c2, and diagonal stripes.
void MakeCheckerTexture(cTexture& texture, int square, const QColor& c1, const QColor& c2);
void MakeStripeTexture(cTexture& texture, int period, const QColor& c1, const QColor& c2);
// The width in texels of each stripe of MakeStripeTexture's pattern of that
// period; a stripe of each colour make one repeat of twice the width.
int StripeWidth(int period);

} // namespace GPU
} // namespace Zelvo
