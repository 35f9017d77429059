/*
 * Turns texels written by a caller into GL textures. Init records the shape, Lock or LockRect
 * hands out a buffer from the process-wide heap, and Unlock converts, tests, uploads and frees it.
 * A GL name sits in a counted record, so several textures can show one name; the cache of the
 * current record uses this to serve single-colour and fully transparent images from one upload.
 * Capabilities and cache both come from the top of the context stack, so locking and unlocking
 * belong between pushing a context and popping it. Filter changes wait until the next Bind.
 */
#include "view/opengl/Texture.h"

#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/OGLContext.h"

#include <QOpenGLContext>

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef GL_TEXTURE_STORAGE_HINT_APPLE
#define GL_TEXTURE_STORAGE_HINT_APPLE 0x85BC
#endif
#ifndef GL_STORAGE_CACHED_APPLE
#define GL_STORAGE_CACHED_APPLE 0x85BE
#endif

namespace OGL {

// The code is the index into the table, so the rows must stay in the numeric order of the format
// codes. Rows 6 and 7 are identical: GL gets no hint that a fourth byte is unused, so that byte
// must already hold the wanted alpha.
TextureFormat TextureFormatInfo(unsigned code) {
    static const TextureFormat table[8] = {
        {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, 1},
        {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2},
        {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2},
        {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 2},
        {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, 2},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
        {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, 4},
    };
    if (code > 7)
        qFatal("unknown the texture format: %d\n", static_cast<int>(code));
    return table[code];
}

} // namespace OGL

namespace Zelvo {
namespace GPU {

namespace {

// The capabilities of the current context's screen (null without one).
GPUCaps* currentCaps() {
    // This asks the record stack, while glCurrent asks Qt. A probing context that was not pushed
    // here is current for GL but yields no capabilities.
    OGL::Context* context = OGL::TopContext();
    return context ? GPUCaps::ForWidget(context->Widget()) : nullptr;
}

bool glCurrent() { return QOpenGLContext::currentContext() != nullptr; }

// Largest power of two not above side, and 1 for zero or negative input. Comparing with side / 2
// keeps p from overflowing: for 300 the loop runs while p <= 150, so 128 doubles to 256 and stops.
int floorPowerOfTwo(int side) {
    if (side <= 1)
        return 1;
    int p = 1;
    while (p <= side / 2)
        p <<= 1;
    return p;
}

// Expects a power of two of at least 1: 256 gives 8 and 1 gives 0.
int log2Of(int powerOfTwo) {
    int n = 0;
    while ((1 << (n + 1)) <= powerOfTwo)
        ++n;
    return n;
}

// The mipmap filters are chosen only when there are at least two levels. With one level both
// linear kinds become GL_LINEAR; with more, kFilterLinear smooths inside the nearest level and
// kFilterLinearMipmap also blends two levels.
GLenum minFilterValue(unsigned kind, int levels) {
    if (levels >= 2) {
        if (kind == kFilterLinearMipmap)
            return GL_LINEAR_MIPMAP_LINEAR;
        if (kind == kFilterLinear)
            return GL_LINEAR_MIPMAP_NEAREST;
        return GL_NEAREST_MIPMAP_NEAREST;
    }
    return kind == kFilterLinear || kind == kFilterLinearMipmap ? GL_LINEAR : GL_NEAREST;
}

// GL accepts only GL_NEAREST and GL_LINEAR for magnification, so the mipmap kind counts as linear
// here.
GLenum magFilterValue(unsigned kind) {
    return kind == kFilterLinear || kind == kFilterLinearMipmap ? GL_LINEAR : GL_NEAREST;
}

void zeroLock(sTextureLock& lock) { lock = sTextureLock(); }

} // namespace

// Unlike TextureFormatInfo, an unknown code answers 0 instead of ending the program; ReduceTexels
// checks for that 0.
unsigned TextureFormatBytes(unsigned code) {
    static const unsigned bytes[8] = {1, 1, 2, 2, 2, 2, 4, 4};
    return code < 8 ? bytes[code] : 0;
}

bool TextureFormatHasAlpha(unsigned code) {
    return code == kTexAlpha8 || code == kTexLuminanceAlpha8 || code == kTexBGRA5551 || code == kTexBGRA4444 ||
           code == kTexBGRA8;
}

// ---------------------------------------------------------------------------

cTexture::cTexture() : m_nameSlot(new sTextureName*(nullptr)) {}

// The slot belongs to this texture alone, the record it points to may be shared. DropName reads
// the slot, so it has to run before the delete.
cTexture::~cTexture() {
    DropName(true);
    delete m_nameSlot;
}

// Gives up this texture's hold on the shared record. With a count of 2 the other holder keeps the
// name and the count becomes 1; the last holder frees the record and, if asked, the GL name.
void cTexture::DropName(bool deleteName) {
    sTextureName* shared = *m_nameSlot;
    if (!shared)
        return;
    *m_nameSlot = nullptr;
    if (shared->count <= 1) {
        // GL calls need a current context, so without one the name is left alone while the record
        // is still freed.
        if (deleteName && shared->name != 0 && glCurrent())
            glDeleteTextures(1, &shared->name);
        delete shared;
    } else {
        --shared->count;
    }
}

// Takes a counted hold on the other texture's name. Dropping first works even when both already
// share a record, because its count is then at least 2. The uniform state is copied too, since
// Lock and LockRect use it to recognise a shared name.
void cTexture::ShareNameOf(const cTexture& other) {
    DropName(true);
    sTextureName* shared = *other.m_nameSlot;
    if (shared)
        ++shared->count;
    *m_nameSlot = shared;
    m_uniform = other.m_uniform;
}

void cTexture::Release() {
    DropName(true);
    m_uniform = 0;
}

// Only records the shape; the GL name is made by the first Unlock that uploads. Sides are cut to
// the screen's limit and then rounded down to powers of two: with a limit of 2048, 3000 x 300
// becomes 2048 x 256, with 12 levels if mipmaps are wanted. Callers must read the size back before
// filling a buffer.
bool cTexture::Init(int width, int height, unsigned format, unsigned wrap, bool mipmaps, unsigned minKind,
                    unsigned magKind) {
    if (GPUCaps* caps = currentCaps()) {
        // A limit of zero or less means it is not known, and the size is then not cut.
        if (caps->MaxTextureSize() > 0) {
            width = std::min(width, caps->MaxTextureSize());
            height = std::min(height, caps->MaxTextureSize());
        }
    }
    width = floorPowerOfTwo(width);
    height = floorPowerOfTwo(height);
    const int levels = mipmaps ? std::max(log2Of(width), log2Of(height)) + 1 : 1;
    // An unchanged shape keeps the name and its content. The filter kinds are not compared, and
    // the stored ones stay as they are in this case.
    if (IsCreated() && width == m_width && height == m_height && format == m_format && levels == m_levels &&
        wrap == m_wrap)
        return true;
    DropName(true);
    m_width = width;
    m_height = height;
    m_levels = levels;
    m_uniform = 0;
    m_format = format;
    m_wrap = wrap;
    m_minKind = minKind;
    m_magKind = magKind;
    return true;
}

// Starts a replacement of the whole content. The caller writes rows of lock.pitch bytes in the
// texture's own format, then passes the lock to Unlock. On failure the lock stays zeroed, which
// Unlock accepts.
bool cTexture::Lock(sTextureLock& lock, bool uniformTest) {
    zeroLock(lock);
    if (m_width <= 0 || m_height <= 0 || m_levels == 0) {
        if (lcDataView().isCriticalEnabled())
            qCCritical(lcDataView(), "Texture not initialized\n");
        return false;
    }
    // A texture with content of its own and no uniform test keeps its name, and Unlock respecifies
    // the storage under it.
    if (IsCreated() && (m_uniform != 0 || uniformTest)) {
        // The name may be shared with the cache: never upload into it.
        DropName(true);
        m_uniform = 0;
    }
    lock.texture = this;
    lock.rows = static_cast<std::uint32_t>(m_height);
    lock.pitch = TextureFormatBytes(m_format) * static_cast<std::uint32_t>(m_width);
    // A null rect is what tells Unlock to define all levels anew instead of updating part of them.
    lock.rect = nullptr;
    lock.uploadFormat = m_format;
    lock.uniform = uniformTest ? 1 : 0;
    return PrepareLockBuffer(lock);
}

bool cTexture::LockRect(sTextureLock& lock, const TexelRect& rect, bool uniformTest) {
    zeroLock(lock);
    // A texture that shows a cached uniform texture has no content of its own
    // to update in part; writing into the shared name would change every
    // texture sharing it.
    if (IsCreated() && m_uniform != 0) {
        // With the name gone the next check fails, so a texture showing a uniform image has to be
        // filled through Lock before parts of it can be updated.
        DropName(true);
        m_uniform = 0;
    }
    if (!IsCreated()) {
        qCCritical(lcDataView(), "Updated texture don't created\n");
        return false;
    }
    // The clipped copy serves only for comparison: a rectangle that sticks out is refused, not
    // trimmed. On a 256 wide texture x1 = 300 clips to 256, differs, and the call fails.
    TexelRect clipped = rect;
    clipped.x0 = std::max(clipped.x0, 0);
    clipped.y0 = std::max(clipped.y0, 0);
    clipped.x1 = std::min(clipped.x1, m_width);
    clipped.y1 = std::min(clipped.y1, m_height);
    // An empty rectangle has nothing to upload either.
    if (clipped.x0 != rect.x0 || clipped.y0 != rect.y0 || clipped.x1 != rect.x1 || clipped.y1 != rect.y1 ||
        rect.x1 <= rect.x0 || rect.y1 <= rect.y0) {
        qCCritical(lcDataView(), "Invalid locked rectange\n");
        return false;
    }
    lock.texture = this;
    lock.rows = static_cast<std::uint32_t>(rect.y1 - rect.y0);
    // The pitch spans the rectangle, not the texture: columns 10 to 40 of a four-byte format give
    // rows of 120 bytes.
    lock.pitch = TextureFormatBytes(m_format) * static_cast<std::uint32_t>(rect.x1 - rect.x0);
    // The lock keeps the address of the caller's rectangle, which Unlock reads again, so the
    // rectangle must live and stay unchanged until then.
    lock.rect = &rect;
    lock.uploadFormat = m_format;
    // TestUniform reads as many texels as the whole texture has, so a buffer for a smaller
    // rectangle must not be given to it.
    const bool whole = rect.x0 == 0 && rect.y0 == 0 && rect.x1 == m_width && rect.y1 == m_height;
    lock.uniform = uniformTest && whole ? 1 : 0;
    return PrepareLockBuffer(lock);
}

// Picks the format GL will receive and allocates the buffer. The format the caller writes does not
// change; only lock.uploadFormat does, and Unlock converts between the two.
bool cTexture::PrepareLockBuffer(sTextureLock& lock) {
    GPUCaps* caps = currentCaps();
    // Without a current record every format counts as unsupported.
    auto supported = [caps](unsigned code) { return caps && caps->IsFormatSupported(code); };
    if (!supported(lock.uploadFormat)) {
        switch (lock.uploadFormat) {
        case kTexAlpha8:
        // Luminance with alpha can carry either single channel in two bytes per texel; four-byte
        // BGRA is the fallback when that is unsupported too.
        case kTexLuminance8: lock.uploadFormat = supported(kTexLuminanceAlpha8) ? kTexLuminanceAlpha8 : kTexBGRA8; break;
        case kTexLuminanceAlpha8:
        case kTexBGRX8: lock.uploadFormat = kTexBGRA8; break;
        default:
            qCCritical(lcDataView(), "Convertion not found for texture format:%u", lock.uploadFormat);
            lock.uploadFormat = kTexBGRA8;
            // RepackTexels has no conversion for these formats, so the mark makes Unlock discard
            // the buffer and show a blank texture instead.
            lock.uniform = kNoContent;
            break;
        }
    }
    // Sized by the pitch of the caller's format. The converted texels may need more room, so
    // Unlock allocates a second block for them.
    lock.buffer = TextureHeap::Instance().Alloc(static_cast<std::size_t>(lock.rows) * lock.pitch);
    return true;
}

// The order matters: opaque alpha is filled in first, then the uniform test runs on the caller's
// format, and only content that fails the test is converted and uploaded. Each path gives the
// buffer back and zeroes the lock, so a second Unlock of the same lock does nothing.
void cTexture::Unlock(sTextureLock& lock) {
    cTexture* texture = lock.texture;
    if (!texture) {
        zeroLock(lock);
        return;
    }
    OGL::Context* context = OGL::TopContext();
    TextureHeap& heap = TextureHeap::Instance();
    // The written texels cannot be converted and are dropped. The texture takes the cache's entry
    // for key 0, which Acquire makes from zero bytes if none fits.
    if (lock.uniform == kNoContent) {
        if (context)
            context->Cache().Acquire(0, lock);
        heap.Free(lock.buffer);
        zeroLock(lock);
        return;
    }
    TexelRect area{0, 0, texture->m_width, texture->m_height};
    if (lock.rect)
        area = *lock.rect;
    const QSize areaSize(area.x1 - area.x0, area.y1 - area.y0);
    unsigned char* buffer = lock.buffer;
    // Both formats have four bytes per texel, so the fourth byte is set to 255 in place, before
    // the test builds a key from it. The conversion further down leaves this format out for that
    // reason.
    if (texture->m_format == kTexBGRX8 && lock.uploadFormat == kTexBGRA8)
        RepackTexels(buffer, kTexBGRA8, lock.pitch, buffer, areaSize, kTexBGRX8);
    if (lock.uniform != 0) {
        std::uint32_t key = 0;
        // The request flag is overwritten by the kind of uniformity found, or by 0 when the
        // content is varied and has to be uploaded.
        lock.uniform = TestUniform(key, buffer, *texture, texture->m_format);
        if (lock.uniform != 0) {
            // Acquire may copy from lock.buffer, so the buffer is freed only afterwards.
            if (context)
                context->Cache().Acquire(key, lock);
            heap.Free(lock.buffer);
            zeroLock(lock);
            return;
        }
    }
    if (lock.uploadFormat != texture->m_format && texture->m_format != kTexBGRX8) {
        const std::size_t pitch = TextureFormatBytes(lock.uploadFormat) * static_cast<std::size_t>(areaSize.width());
        unsigned char* repacked = heap.Alloc(pitch * static_cast<std::size_t>(areaSize.height()));
        RepackTexels(repacked, lock.uploadFormat, pitch, buffer, areaSize, texture->m_format);
        heap.Free(buffer);
        buffer = repacked;
    }
    const OGL::TextureFormat info = OGL::TextureFormatInfo(lock.uploadFormat);
    if (!texture->IsCreated()) {
        auto* shared = new sTextureName;
        shared->count = 1;
        glGenTextures(1, &shared->name);
        *texture->m_nameSlot = shared;
    }
    GLuint name = texture->GLName();
    glBindTexture(GL_TEXTURE_2D, name);
    // Priorities run from 0 to 1 and are a hint about which textures should stay resident.
    const GLclampf priority = 0.9f;
    glPrioritizeTextures(1, &name, &priority);
    GPUCaps* caps = currentCaps();
    if (caps && caps->HasExtensions(kExtAppleTextureRange))
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_STORAGE_HINT_APPLE, GL_STORAGE_CACHED_APPLE);
    const GLint wrap = texture->m_wrap == kWrapClampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Wanted and applied are set together because the values are sent right below; the next Bind
    // then has no filter to update.
    texture->m_minFilterWanted = texture->m_minFilterApplied = minFilterValue(texture->m_minKind, texture->m_levels);
    texture->m_magFilterWanted = texture->m_magFilterApplied = magFilterValue(texture->m_magKind);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texture->m_minFilterApplied));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texture->m_magFilterApplied));
    // Rows are packed without padding. Under GL's default alignment of 4, a one-byte format 2
    // texels wide would be read in steps of 4 bytes instead of 2.
    const GLint alignment = lock.uploadFormat <= kTexLuminance8 ? 1 : static_cast<GLint>(info.bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    // Level 0, then each further level reduced from the one before.
    QSize size = areaSize;
    int x0 = area.x0, y0 = area.y0;
    // The loop ends after uploading the last level. A 256 x 64 texture with mipmaps has 9 levels:
    // 256 x 64, 128 x 32 and so on to 4 x 1, 2 x 1 and 1 x 1.
    for (int level = 0;; ++level) {
        if (!lock.rect) {
            if (level == 0) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
                // Limits sampling to the levels defined by this loop.
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, texture->m_levels - 1);
            }
            glTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, size.width(), size.height(), 0, info.format,
                         info.type, buffer);
        } else {
            // Writes into storage that an earlier whole upload defined; LockRect made sure that a
            // name exists.
            glTexSubImage2D(GL_TEXTURE_2D, level, x0, y0, size.width(), size.height(), info.format, info.type,
                            buffer);
        }
        if (level + 1 >= texture->m_levels)
            break;
        const QSize next(std::max(1, size.width() / 2), std::max(1, size.height() / 2));
        const std::size_t pitch = info.bytes * static_cast<std::size_t>(next.width());
        // The next level is computed from the current one, so two heap blocks are in use until the
        // larger is freed.
        unsigned char* reduced = heap.Alloc(pitch * static_cast<std::size_t>(next.height()));
        ReduceTexels(reduced, pitch, buffer, size, lock.uploadFormat);
        heap.Free(buffer);
        buffer = reduced;
        size = next;
        // The corner moves with the size: an update at x = 64 goes to 32 on level 1 and 16 on
        // level 2.
        x0 /= 2;
        y0 /= 2;
    }
    heap.Free(buffer);
    zeroLock(lock);
}

// Filter parameters belong to the bound texture, so changes noted by the setters are sent here,
// and only when they differ from what was last applied.
void cTexture::Bind() {
    if (!IsCreated())
        return;
    glBindTexture(GL_TEXTURE_2D, GLName());
    if (m_minFilterWanted != m_minFilterApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_minFilterWanted));
        m_minFilterApplied = m_minFilterWanted;
    }
    if (m_magFilterWanted != m_magFilterApplied) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_magFilterWanted));
        m_magFilterApplied = m_magFilterWanted;
    }
}

// Makes no GL call, so it may be used without a current context; the next Bind sends the value.
void cTexture::SetMinFilterKind(unsigned kind) {
    if (kind == m_minKind)
        return;
    m_minKind = kind;
    m_minFilterWanted = minFilterValue(kind, m_levels);
}

void cTexture::SetMagFilterKind(unsigned kind) {
    if (kind == m_magKind)
        return;
    m_magKind = kind;
    m_magFilterWanted = magFilterValue(kind);
}

// ---------------------------------------------------------------------------

TextureHeap& TextureHeap::Instance() {
    // Created on first use (the initialisation is guarded), destroyed at exit.
    static TextureHeap heap;
    return heap;
}

// Returns a block whose bytes are left over or uninitialised, so the caller must fill it. The
// first free block that is large enough is reused. Otherwise an empty slot is taken, or else the
// smallest free block is replaced: with free blocks of 100 and 1000 bytes and a request for 4000,
// the 100 goes and the 1000 stays for later use. Having all slots in use ends the program.
unsigned char* TextureHeap::Alloc(std::size_t bytes) {
    for (Slot& slot : m_slots) {
        if (!slot.inUse && slot.block && slot.capacity >= bytes) {
            slot.inUse = true;
            return slot.block.get();
        }
    }
    Slot* candidate = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.inUse)
            continue;
        if (!slot.block) {
            candidate = &slot;
            break;
        }
        if (!candidate || slot.capacity < candidate->capacity)
            candidate = &slot;
    }
    if (!candidate)
        qFatal("Heap is full\n");
    // Releasing the old block first avoids holding both at once. Should the allocation throw, the
    // slot has no block and both searches above treat it as empty.
    candidate->block.reset();
    candidate->block.reset(new unsigned char[std::max<std::size_t>(bytes, 1)]);
    candidate->capacity = bytes;
    candidate->inUse = true;
    return candidate->block.get();
}

// Only marks the slot free; the memory stays for the next Alloc. Null is accepted, but a pointer
// that is not the start of a heap block ends the program.
void TextureHeap::Free(unsigned char* block) {
    if (!block)
        return;
    const int slot = SlotOf(block);
    if (slot < 0)
        qFatal("Invalid heap pointer\n");
    m_slots[slot].inUse = false;
}

void TextureHeap::ResetForTest() {
    for (Slot& slot : m_slots) {
        if (slot.inUse)
            qFatal("Heap reset while a block is in use\n");
        slot = Slot();
    }
}

int TextureHeap::SlotOf(const unsigned char* block) const {
    for (int i = 0; i < kSlots; ++i)
        if (block && m_slots[i].block.get() == block)
            return i;
    return -1;
}

// ---------------------------------------------------------------------------

namespace {

// One frame for every conversion: whole rows, one term per pair writing one
// destination texel from one source texel.
template <unsigned SrcBytes, unsigned DstBytes, class Term>
void repackRows(unsigned char* dst, std::size_t dstPitch, const unsigned char* src, const QSize& size, Term term) {
    // Source rows are taken as packed, width times SrcBytes apart; only the destination has a
    // pitch of its own.
    const std::size_t width = static_cast<std::size_t>(std::max(0, size.width()));
    for (int y = 0; y < size.height(); ++y) {
        const unsigned char* s = src + static_cast<std::size_t>(y) * width * SrcBytes;
        unsigned char* d = dst + static_cast<std::size_t>(y) * dstPitch;
        for (std::size_t x = 0; x < width; ++x)
            term(d + x * DstBytes, s + x * SrcBytes);
    }
}

} // namespace

// Covers the pairs that PrepareLockBuffer can choose, apart from those it marks kNoContent.
// Another pair ends the program, so a new fallback there needs its conversion here.
void RepackTexels(unsigned char* dst, unsigned dstFormat, std::size_t dstPitch, const unsigned char* src,
                  const QSize& size, unsigned srcFormat) {
    if (srcFormat == kTexBGRX8 && dstFormat == kTexBGRA8) {
        // In place only the fourth byte needs writing. This holds only if the destination rows are
        // packed like the source rows; other pitches take the full copy.
        if (dst == src && dstPitch == static_cast<std::size_t>(size.width()) * 4) {
            repackRows<4, 4>(dst, dstPitch, dst, size, [](unsigned char* d, const unsigned char*) { d[3] = 255; });
            return;
        }
        repackRows<4, 4>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        });
        return;
    }
    if (dstFormat == kTexBGRA8) {
        switch (srcFormat) {
        case kTexAlpha8:
            repackRows<1, 4>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
                // Coverage alone becomes white with that alpha: 128 gives 255, 255, 255, 128.
                d[0] = d[1] = d[2] = 255;
                d[3] = s[0];
            });
            return;
        case kTexLuminance8:
            repackRows<1, 4>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
                d[0] = d[1] = d[2] = s[0];
                d[3] = 255;
            });
            return;
        case kTexLuminanceAlpha8:
            repackRows<2, 4>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
                d[0] = d[1] = d[2] = s[0];
                d[3] = s[1];
            });
            return;
        default: break;
        }
    }
    if (dstFormat == kTexLuminanceAlpha8) {
        if (srcFormat == kTexLuminance8) {
            repackRows<1, 2>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
                d[0] = s[0];
                d[1] = 255;
            });
            return;
        }
        if (srcFormat == kTexAlpha8) {
            repackRows<1, 2>(dst, dstPitch, src, size, [](unsigned char* d, const unsigned char* s) {
                d[0] = 255;
                d[1] = s[0];
            });
            return;
        }
    }
    qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", static_cast<int>(srcFormat),
           static_cast<int>(dstFormat));
}

// Halves each side, but not below 1, by averaging the bytes at the same position in neighbouring
// texels. Adding half the divisor rounds to nearest: 10, 11, 12 and 14 sum to 47, and (47 + 2) >>
// 2 is 12.
void ReduceTexels(unsigned char* dst, std::size_t dstPitch, const unsigned char* src, const QSize& srcSize,
                  unsigned format) {
    const std::size_t bytes = TextureFormatBytes(format);
    const int w = srcSize.width(), h = srcSize.height();
    if (w < 1 || h < 1 || (w == 1 && h == 1) || bytes == 0)
        return;
    const std::size_t srcPitch = bytes * static_cast<std::size_t>(w);
    const int outW = std::max(1, w / 2), outH = std::max(1, h / 2);
    for (int y = 0; y < outH; ++y) {
        unsigned char* d = dst + static_cast<std::size_t>(y) * dstPitch;
        for (int x = 0; x < outW; ++x) {
            for (std::size_t b = 0; b < bytes; ++b) {
                unsigned value;
                if (w >= 2 && h >= 2) {
                    const unsigned char* p = src + static_cast<std::size_t>(2 * y) * srcPitch + 2 * x * bytes + b;
                    value = (p[0] + p[bytes] + p[srcPitch] + p[srcPitch + bytes] + 2u) >> 2;
                } else if (w == 1) {
                    const unsigned char* p = src + static_cast<std::size_t>(2 * y) * srcPitch + b;
                    value = (p[0] + p[srcPitch] + 1u) >> 1;
                } else {
                    const unsigned char* p = src + 2 * x * bytes + b;
                    value = (p[0] + p[bytes] + 1u) >> 1;
                }
                d[static_cast<std::size_t>(x) * bytes + b] = static_cast<unsigned char>(value);
            }
        }
    }
}

namespace {

// Blue takes the lowest byte, so on a little-endian machine the number has the same bytes as a
// BGRA texel in memory.
std::uint32_t bgra(unsigned b, unsigned g, unsigned r, unsigned a) {
    return static_cast<std::uint32_t>(b) | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r) << 16 |
           static_cast<std::uint32_t>(a) << 24;
}

} // namespace

// Answers 0 for varied content, leaving key unset, or else the kind of uniformity with the cache
// key. The data must be packed and cover the whole texture in the given format.
int TestUniform(std::uint32_t& key, const unsigned char* data, const cTexture& texture, unsigned format) {
    const std::size_t count = static_cast<std::size_t>(std::max(0, texture.Width())) *
                              static_cast<std::size_t>(std::max(0, texture.Height()));
    if (count == 0 || !data)
        return 0;
    switch (format) {
    case kTexAlpha8:
    case kTexLuminance8: {
        if (std::any_of(data, data + count, [first = data[0]](unsigned char v) { return v != first; }))
            return 0;
        if (format == kTexAlpha8) {
            // The key is black with the shared alpha, so a value of 128 gives 0x80000000.
            key = bgra(0, 0, 0, data[0]);
            return data[0] == 0 ? kUniformTransparent : kUniformColor;
        }
        key = bgra(data[0], data[0], data[0], 255);
        return kUniformColor;
    }
    case kTexLuminanceAlpha8: {
        const unsigned char l = data[0], a = data[1];
        bool identical = true;
        for (std::size_t i = 1; i < count; ++i) {
            const unsigned char* t = data + 2 * i;
            // The first texel decides the rule. If it is visible, the others must match it
            // exactly; if its alpha is 0, they need only alpha 0 and may differ in luminance.
            if (a != 0 && (t[0] != l || t[1] != a))
                return 0;
            if (a == 0 && t[1] != 0)
                return 0;
            identical = identical && t[0] == l;
        }
        if (a != 0) {
            key = bgra(l, l, l, a);
            return kUniformColor;
        }
        // The second texel's luminance, or the first's when it is alone.
        const unsigned char l2 = count > 1 ? data[2] : l;
        key = bgra(l, l2, l2, 0);
        return identical ? kUniformTransparent : kTransparentMixed;
    }
    case kTexBGRX8:
    case kTexBGRA8: {
        std::uint32_t first;
        // Copying the bytes avoids reading a 32-bit value through a pointer that may not be
        // aligned for it.
        std::memcpy(&first, data, 4);
        const bool transparent = data[3] == 0;
        bool identical = true;
        for (std::size_t i = 1; i < count; ++i) {
            const unsigned char* t = data + 4 * i;
            if (!transparent) {
                if (std::memcmp(t, data, 4) != 0)
                    return 0;
            } else {
                if (t[3] != 0)
                    return 0;
                identical = identical && std::memcmp(t, data, 4) == 0;
            }
        }
        if (!transparent || identical) {
            key = first;
            return transparent ? kUniformTransparent : kUniformColor;
        }
        // Mixed transparent content of these formats shares this one key, so a cached texture may
        // hold other hidden colours than the locked one. With alpha 0 everywhere the texture still
        // counts as transparent.
        key = bgra(255, 255, 255, 0);
        return kTransparentMixed;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------------------

MonotoneCache::~MonotoneCache() { Abandon(); }

// Makes the locked texture share a cached name, uploading a new entry if none fits. One key may
// have several entries, because size, format, levels and wrap must match as well. The comparison
// uses the upload format, which is the one cached textures are made in.
void MonotoneCache::Acquire(std::uint32_t key, sTextureLock& lock) {
    cTexture* locked = lock.texture;
    if (!locked)
        return;
    const auto range = m_entries.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const cTexture& cached = *it->second;
        if (cached.m_width == locked->m_width && cached.m_height == locked->m_height &&
            cached.m_format == lock.uploadFormat && cached.m_levels == locked->m_levels &&
            cached.m_wrap == locked->m_wrap) {
            locked->ShareNameOf(cached);
            return;
        }
    }
    auto made = std::make_unique<cTexture>();
    // The sides are already powers of two within the limit, so Init keeps them, and asking for
    // mipmaps gives the same number of levels again.
    made->Init(locked->m_width, locked->m_height, lock.uploadFormat, locked->m_wrap, locked->m_levels >= 2,
               locked->m_minKind, 0);
    // No uniform test is requested, and a kNoContent mark is cleared below, because either could
    // make the inner Unlock call Acquire again.
    sTextureLock inner;
    if (!made->Lock(inner, false))
        return;
    // The cached texture is uploaded as it is, whatever the heap decided.
    if (inner.uniform == kNoContent)
        inner.uniform = 0;
    int state;
    if (lock.uniform == kNoContent) {
        std::memset(inner.buffer, 0, static_cast<std::size_t>(inner.rows) * inner.pitch);
        state = kTransparentMixed;
    } else {
        const QSize size(locked->m_width, locked->m_height);
        // The lock's buffer is still in the texture's own format here, since Unlock calls this
        // before its conversion.
        if (made->m_format != locked->m_format) {
            RepackTexels(inner.buffer, made->m_format, inner.pitch, lock.buffer, size, locked->m_format);
        } else if (inner.pitch == lock.pitch) {
            std::memcpy(inner.buffer, lock.buffer, static_cast<std::size_t>(inner.rows) * inner.pitch);
        } else {
            const std::size_t row = std::min(inner.pitch, lock.pitch);
            for (std::uint32_t y = 0; y < inner.rows; ++y)
                std::memcpy(inner.buffer + y * inner.pitch, lock.buffer + y * lock.pitch, row);
        }
        state = lock.uniform;
    }
    // Unlock must come first because it creates the name to be shared. The state is set next so
    // that sharing copies it. The count is then 2, and the cache's own hold keeps the name after
    // the locked texture lets go.
    made->Unlock(inner);
    made->m_uniform = state;
    locked->ShareNameOf(*made);
    m_entries.emplace(key, std::move(made));
}

// Needs the owning context current for the GL names to be deleted. A name that a texture still
// shares survives until that texture drops it.
void MonotoneCache::Clear() {
    for (auto& entry : m_entries)
        entry.second->DropName(true);
    m_entries.clear();
}

// Frees the records without any GL call, as the destructor needs when the context may not be
// current. The loop has to run before clear(), because the textures' own destructors would ask for
// the names to be deleted.
void MonotoneCache::Abandon() {
    for (auto& entry : m_entries)
        entry.second->DropName(false);
    m_entries.clear();
}

// ---------------------------------------------------------------------------

namespace {

// A power of two lets the patterns test a single bit of a coordinate, and the cap keeps that bit
// inside the 256 texel tile: with a cap of 128, 20 gives 16 and 200 gives 128.
int patternStep(int value, int cap) {
    if (value < 2)
        return 1;
    return std::min(floorPowerOfTwo(value), cap);
}

template <class Pick>
void makePattern(cTexture& texture, Pick pick) {
    texture.Init(256, 256, kTexBGRA8, kWrapRepeat, false, kFilterNearest, kFilterNearest);
    sTextureLock lock;
    if (!texture.Lock(lock, false))
        return;
    // The loops use the real size, which Init may have cut below 256.
    for (std::uint32_t y = 0; y < lock.rows; ++y) {
        unsigned char* row = lock.buffer + y * lock.pitch;
        for (int x = 0; x < texture.Width(); ++x) {
            const QRgb value = pick(x, static_cast<int>(y));
            // QRgb is 0xAARRGGBB, which lies in memory as blue, green, red, alpha on a
            // little-endian machine, matching kTexBGRA8.
            std::memcpy(row + 4 * x, &value, 4);
        }
    }
    texture.Unlock(lock);
}

} // namespace

void MakeCheckerTexture(cTexture& texture, int square, const QColor& c1, const QColor& c2) {
    const int s = patternStep(square, 128);
    const QRgb first = c1.rgba(), second = c2.rgba();
    // The first colour is used where exactly one coordinate has the bit set. With s = 16, (20, 5)
    // gets the first colour and (0, 0) the second.
    makePattern(texture, [=](int x, int y) { return (((x & s) != 0) != ((y & s) != 0)) ? first : second; });
}

// Gives callers the width really drawn: a period of 100 becomes 64.
int StripeWidth(int period) { return patternStep(period, 64); }

void MakeStripeTexture(cTexture& texture, int period, const QColor& c1, const QColor& c2) {
    const int p = StripeWidth(period);
    const QRgb first = c1.rgba(), second = c2.rgba();
    // One step right and one down leave the sum unchanged, so the stripes run diagonally; 255
    // keeps it from going negative. With p = 8, (0, 0) gives 255, whose bit is set, hence the
    // second colour, while (8, 0) gives 247 and the first. The pattern repeats every 2 * p texels,
    // which divides 256, so tiles join without a seam.
    makePattern(texture, [=](int x, int y) { return ((255 - x + y) & p) == 0 ? first : second; });
}

} // namespace GPU
} // namespace Zelvo
