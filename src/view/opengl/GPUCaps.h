#pragma once
// What the video card of one screen can do: GL strings, texture limits,
// texture units, extensions with their entry points and the texture formats
// it accepts. One record per screen, probed once through a temporary context
// and kept until the process ends. The GL view runs only when the record
// passes the fixed list of requirements (CheckRequiredCaps); otherwise the
// record keeps the text the GPU widget shows in place of the image.

#include "base/RefCounted.h"

#include <QString>

#include <array>

class QWidget;

namespace OGL {

// True when name is one whole word of the space-separated extension string;
// otherwise, unless quiet, one critical line in "lib.dv".
bool HasExtension(const char* name, const char* extensions, bool quiet);

// The process-wide table of entry points found by the probes (null for a name
// never found).
void* EntryPoint(const char* name);
void RecordEntryPoint(const char* name, void* address);

} // namespace OGL

namespace Zelvo {
namespace GPU {

// Bits of the extensions mask.
enum ExtensionBit : unsigned {
    kExtNVBlendSquare = 1u << 0,
    kExtBlendColor = 1u << 1,
    kExtBlendMinMax = 1u << 2,
    kExtBlendSubtract = 1u << 3,
    kExtSecondaryColor = 1u << 4,
    kExtBGRA = 1u << 5,
    kExtABGR = 1u << 6,
    kExtMultitexture = 1u << 7,
    kExtTextureCompression = 1u << 8,
    kExtTextureBorderClamp = 1u << 9,
    kExtGenerateMipmap = 1u << 10,
    kExtTextureFilterAnisotropic = 1u << 11,
    kExtTextureEnvAdd = 1u << 12,
    kExtTextureEnvDot3EXT = 1u << 13,
    kExtTextureEnvDot3ARB = 1u << 14,
    kExtTextureEnvCombineARB = 1u << 15,
    kExtTextureEnvCombineEXT = 1u << 16,
    kExtTextureEnvCombine3ATI = 1u << 17,
    kExtTextureEnvCombine4NV = 1u << 18,
    kExtRegisterCombinersNV = 1u << 19,
    kExtAppleTextureRange = 1u << 25,
};

// What the view asks the probe for: bits 0, 7, 9, 10, 15, 16 and 25.
constexpr unsigned kRequiredExtensions = 33654401u;
static_assert(kRequiredExtensions == (kExtNVBlendSquare | kExtMultitexture | kExtTextureBorderClamp |
                                      kExtGenerateMipmap | kExtTextureEnvCombineARB | kExtTextureEnvCombineEXT |
                                      kExtAppleTextureRange),
              "required extension mask");


enum class CapsStatus : int { kFailed = -1, kNotProbed = 0, kUsable = 1 };

class GPUCaps : public RefCounted<MultiThreadedLocks> {
public:
    static constexpr int kFormatCount = 8;

    // The record of a screen (-1: the primary one); an unknown number is
    // logged and replaced by the primary screen. The registry keeps the
    // record; the pointer is not a new reference.
    static GPUCaps* ForScreen(int screen);
    // The screen number of a widget: the primary screen on a desktop of one
    // screen, else the screen that holds the widget.
    static int ScreenOfWidget(const QWidget* widget);
    // The record of the widget's screen.
    static GPUCaps* ForWidget(const QWidget* widget);

    // Probes the requested extension bits, the strings, limits and formats
    // through a temporary context. False when no temporary context could be
    // made or the driver gives no extension string; true otherwise, also when
    // requirements are missing.
    bool Init(unsigned requested);

    unsigned GetExtensions() const { return m_extensions; }
    bool HasExtensions(unsigned bits) const { return (m_extensions & bits) == bits; }
    void SetError(const QString& text, int status);
    QString GetErrorMessage() const { return m_errorMessage; }
    void ReplaceErrorMessage(const QString& text) { m_errorMessage = text; }

    int Status() const { return m_status; }
    int Screen() const { return m_screen; }
    const QString& Version() const { return m_version; }
    const QString& Vendor() const { return m_vendor; }
    const QString& Renderer() const { return m_renderer; }
    int MaxTextureSize() const { return m_maxTextureSize; }
    int MaxTextureUnits() const { return m_maxTextureUnits; }
    bool IsFormatSupported(unsigned code) const { return code < kFormatCount && m_formatSupported[code]; }

    // Test support only: forgets every record, so that the next request for a
    // screen probes again.
    static void ResetRegistryForTest();

private:
    explicit GPUCaps(int screen) : m_screen(screen) {}

    int m_status = 0;
    int m_screen = 0;
    QString m_version;
    QString m_vendor;
    QString m_renderer;
    int m_maxTextureSize = -1;
    int m_maxTextureUnits = -1;
    std::array<bool, kFormatCount> m_formatSupported{};
    unsigned m_extensions = 0;
    QString m_errorMessage;
};

// The fixed list of requirements of the GL view for the record (probing it
// on first use): true when the view can run. Otherwise the record holds the
// user text (context "GPUWidget") and status -1, and the log has the
// untranslated text. A record checked once answers at once afterwards.
bool CheckRequiredCaps(GPUCaps& caps);

} // namespace GPU
} // namespace Zelvo
