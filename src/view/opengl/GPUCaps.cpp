/*
 * Finds out what each screen's card can do and decides whether the GL view can run there.
 * ForScreen hands out an unprobed record from a locked registry; CheckRequiredCaps runs Init on
 * it, which opens a temporary context, asks the driver functions and fills a process-wide table of
 * entry points. The outcome stays in the record's status: 0 before the probe, then 1 or -1, so
 * later checks only read it. The registry lock guards the map of records, while the probe runs
 * outside it.
 */
#include "view/opengl/GPUCaps.h"

#include "view/opengl/GLDriver.h"
#include "view/opengl/GLLogging.h"
#include "view/opengl/OGLContext.h"
#include "view/opengl/Texture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace OGL {

namespace {

// The entry points found by the probes under their GL names; filled by the
// probes and never cleared.
std::unordered_map<std::string, void*>& entryTable() {
    static std::unordered_map<std::string, void*> table;
    return table;
}

} // namespace

// A second record under the same name replaces the first address.
void RecordEntryPoint(const char* name, void* address) { entryTable()[name] = address; }

// Walks the string word by word and compares length before content, so that GL_EXT_blend (12
// characters) does not match GL_EXT_blend_color (18). A null or empty name, or a null string,
// counts as not found.
bool HasExtension(const char* name, const char* extensions, bool quiet) {
    if (name && extensions) {
        const std::size_t length = std::strlen(name);
        const char* p = extensions;
        while (*p) {
            while (*p == ' ')
                ++p;
            const char* end = p;
            while (*end && *end != ' ')
                ++end;
            // Trailing spaces leave an empty last word; the length > 0 test keeps an empty name
            // from matching it.
            if (static_cast<std::size_t>(end - p) == length && length > 0 && std::strncmp(p, name, length) == 0)
                return true;
            p = end;
        }
    }
    if (!quiet)
        qCCritical(Zelvo::GPU::lcDataView(), "OGL extention '%s' not found\n", name ? name : "");
    return false;
}

void* EntryPoint(const char* name) {
    const auto& table = entryTable();
    // Uses find rather than operator[], so that asking for an unknown name adds no null entry.
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

} // namespace OGL

namespace Zelvo {
namespace GPU {

namespace {

// One known extension: its bit number (7, not the mask value 128), its GL name and the functions
// it must offer. With no entries the extension string alone decides.
struct ExtensionRow {
    unsigned bit;
    const char* name;
    std::vector<const char*> entries;
};

// Searches by bit number, since the list has a gap from 20 to 24 and cannot be indexed. An
// unlisted bit gets the first row, so callers must pass listed bits only, as Init does.
const ExtensionRow& extensionRow(unsigned bit) {
    static const std::vector<ExtensionRow> rows = {
        {0, "GL_NV_blend_square", {}},
        {1, "GL_EXT_blend_color", {"glBlendColorEXT"}},
        {2, "GL_EXT_blend_minmax", {"glBlendEquationEXT"}},
        {3, "GL_EXT_blend_subtract", {}},
        {4, "GL_EXT_secondary_color", {"glSecondaryColorPointerEXT", "glSecondaryColor3fEXT", "glSecondaryColor3fvEXT"}},
        {5, "GL_EXT_bgra", {}},
        {6, "GL_EXT_abgr", {}},
        {7,
         "GL_ARB_multitexture",
         {"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord1fARB", "glMultiTexCoord1fvARB",
          "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB", "glMultiTexCoord3fARB", "glMultiTexCoord3fvARB",
          "glMultiTexCoord4fARB", "glMultiTexCoord4fvARB"}},
        {8,
         "GL_ARB_texture_compression",
         {"glCompressedTexImage3DARB", "glCompressedTexImage2DARB", "glCompressedTexImage1DARB",
          "glCompressedTexSubImage3DARB", "glCompressedTexSubImage2DARB", "glCompressedTexSubImage1DARB",
          "glGetCompressedTexImageARB"}},
        {9, "GL_ARB_texture_border_clamp", {}},
        {10, "GL_SGIS_generate_mipmap", {}},
        {11, "GL_EXT_texture_filter_anisotropic", {}},
        {12, "GL_EXT_texture_env_add", {}},
        {13, "GL_EXT_texture_env_dot3", {}},
        {14, "GL_ARB_texture_env_dot3", {}},
        {15, "GL_ARB_texture_env_combine", {}},
        {16, "GL_EXT_texture_env_combine", {}},
        {17, "GL_ATI_texture_env_combine3", {}},
        {18, "GL_NV_texture_env_combine4", {}},
        {19,
         "GL_NV_register_combiners",
         {"glCombinerParameterfvNV", "glCombinerParameterivNV", "glCombinerParameterfNV", "glCombinerParameteriNV",
          "glCombinerInputNV", "glCombinerOutputNV", "glFinalCombinerInputNV", "glGetCombinerInputParameterfvNV",
          "glGetCombinerInputParameterivNV", "glGetCombinerOutputParameterfvNV", "glGetCombinerOutputParameterivNV",
          "glGetFinalCombinerInputParameterfvNV", "glGetFinalCombinerInputParameterivNV"}},
        {25, "GL_APPLE_texture_range", {"glTextureRangeAPPLE", "glGetTexParameterPointervAPPLE"}},
    };
    for (const ExtensionRow& row : rows)
        if (row.bit == bit)
            return row;
    return rows.front();
}

// The extension in the string and every entry point of its row, looked up in
// order until the first missing one; the found ones go into the table.
bool probeExtension(unsigned bit, const char* extensions, bool quiet) {
    const ExtensionRow& row = extensionRow(bit);
    if (!OGL::HasExtension(row.name, extensions, quiet))
        return false;
    for (const char* entry : row.entries) {
        // Functions found before a missing one stay in the table although the bit is not set. A
        // non-null EntryPoint therefore does not prove that the whole extension is there; test the
        // mask for that.
        void* address = OGL::GetProcAddress(entry);
        if (!address)
            return false;
        OGL::RecordEntryPoint(entry, address);
    }
    return true;
}

// The mutex guards the map. The map's counted pointers keep the records alive, which is why
// ForScreen can return a plain pointer.
struct Registry {
    std::mutex mutex;
    std::map<int, CountedPtr<GPUCaps>> records;
};

Registry& registry() {
    static Registry r;
    return r;
}

QString tr(const char* text) { return QCoreApplication::translate("GPUWidget", text); }

} // namespace

GPUCaps* GPUCaps::ForScreen(int screen) {
    // Settled before the lookup, so that -1 and the primary screen's own number lead to the same
    // record.
    const int number = OGL::ValidScreen(screen);
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The lookup inserts an empty slot for a new screen. The constructor only stores the number,
    // so no GL work happens while the lock is held.
    CountedPtr<GPUCaps>& slot = r.records[number];
    if (!slot)
        slot = new GPUCaps(number);
    return slot.get();
}

void GPUCaps::ResetRegistryForTest() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Drops the registry's references; a pointer obtained earlier from ForScreen stays valid only
    // if someone else holds a counted reference.
    r.records.clear();
}

// Prefers the native window's screen and falls back to the one under the widget's centre, because
// a window has no handle before it is created. Returns -1, which ForScreen takes as the primary
// screen, for a null widget, a single screen or no match.
int GPUCaps::ScreenOfWidget(const QWidget* widget) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1 || !widget)
        return -1;
    const QWidget* window = widget->window();
    QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(widget->mapToGlobal(widget->rect().center()));
    const int index = screen ? screens.indexOf(screen) : -1;
    return index;
}

GPUCaps* GPUCaps::ForWidget(const QWidget* widget) { return ForScreen(ScreenOfWidget(widget)); }

void GPUCaps::SetError(const QString& text, int status) {
    m_errorMessage = text;
    m_status = status;
}

// Clears the old answers and sets status -1 first, so that both early returns leave a failed
// record. Missing extensions or formats do not make it return false; judging them is left to
// CheckRequiredCaps.
bool GPUCaps::Init(unsigned requested) {
    m_status = -1;
    m_version.clear();
    m_vendor.clear();
    m_renderer.clear();
    m_errorMessage.clear();
    m_formatSupported.fill(false);

    // Must live until the function ends, because the driver queries below answer null or 0 without
    // a current context.
    OGL::TempContext temp(m_screen);
    if (!temp.GLContext())
        return false;
    const char* extensions = OGL::DriverString(GL_EXTENSIONS);
    if (!extensions) {
        qCCritical(lcDataView(), "Problems getting GL extension string using glGetString\n");
        return false;
    }
    m_version = QString::fromUtf8(OGL::DriverString(GL_VERSION));
    m_vendor = QString::fromUtf8(OGL::DriverString(GL_VENDOR));
    m_renderer = QString::fromUtf8(OGL::DriverString(GL_RENDERER));

    unsigned found = 0;
    // Skips bits that were not requested without a log line. A requested bit that is missing just
    // stays out of found.
    auto probe = [&](unsigned bit, bool quiet) {
        if ((requested & (1u << bit)) && probeExtension(bit, extensions, quiet))
            found |= 1u << bit;
    };
    for (unsigned bit : {25u, 0u, 1u, 2u, 3u, 4u, 5u, 6u})
        probe(bit, false);
    m_maxTextureSize = OGL::DriverInteger(GL_MAX_TEXTURE_SIZE);
    m_maxTextureUnits = 1;
    // Probed before the unit count is read, because that limit belongs to the multitexture
    // extension. Without it the count stays 1, which fails the later demand for 2.
    probe(7, false);
    if (found & kExtMultitexture)
        m_maxTextureUnits = OGL::DriverInteger(GL_MAX_TEXTURE_UNITS_ARB);
    for (unsigned bit : {8u, 9u, 10u, 11u})
        probe(bit, false);
    const unsigned bothCombiners = kExtTextureEnvCombineARB | kExtTextureEnvCombineEXT;
    const bool bothRequested = (requested & bothCombiners) == bothCombiners;
    probe(16, !bothRequested);
    probe(15, !bothRequested);
    // Either combine extension is enough for the view, so this joint line appears only when both
    // were asked for and neither was found.
    if (bothRequested && !(found & bothCombiners))
        qCCritical(lcDataView(), "OGL extention XXX_texture_env_combine not found\n");
    for (unsigned bit : {12u, 13u, 14u, 17u, 18u, 19u})
        probe(bit, false);

    // Code 6 is not tried and keeps the false set at the top. For the others a non-zero proxy
    // width means that the driver accepts the format.
    for (unsigned code : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) {
        const OGL::TextureFormat info = OGL::TextureFormatInfo(code);
        m_formatSupported[code] =
            OGL::ProxyTextureWidth(info.internalFormat, info.format, info.type, static_cast<int>(code)) != 0;
    }
    // A renderer called exactly "Generic", in upper or lower case, loses formats 0 to 2 even if
    // their proxies passed. Format 7, the one the view requires, is left as probed.
    if (m_renderer.compare(QLatin1String("Generic"), Qt::CaseInsensitive) == 0)
        m_formatSupported[0] = m_formatSupported[1] = m_formatSupported[2] = false;

    // Says only that the probe ran to its end; CheckRequiredCaps may still turn it into -1.
    m_status = 1;
    m_extensions = found;
    return true;
}

// Only a record with status 0 is probed. The log text and the translated user text are built side
// by side, so a new requirement needs a line in both.
bool CheckRequiredCaps(GPUCaps& caps) {
    if (caps.Status() != 0)
        return caps.Status() > 0;
    const bool probed = caps.Init(kRequiredExtensions);
    // The three strings go in through one arg call, so a "%1" inside a driver string is not
    // replaced in turn.
    const QString card = caps.Version().isEmpty()
                             ? QString()
                             : QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps.Vendor(), caps.Renderer(), caps.Version());
    const QString support = tr("\nPlease send us the log file \"ZELVO.log\" to support@zelvo.example\n");
    QString logText;
    QString userText;
    if (!probed) {
        if (!caps.Version().isEmpty()) {
            logText = QStringLiteral("Can't initialize hardware accelerator:\n") + card;
            userText = tr("Can't initialize hardware accelerator:\n") + card;
        } else {
            logText = QStringLiteral("No graphic 3d accelerator has been found.\n");
            userText = tr("No graphic 3d accelerator has been found.\n");
        }
        userText += support;
    } else {
        logText = QStringLiteral("Videocard <%1> not supported required caps:\n").arg(card);
        userText = tr("Videocard <%1> not supported required caps:\n").arg(card);
        int missing = 0;
        // Adds one unmet requirement to both texts and counts it. All of them are collected rather
        // than stopping at the first, so that one report shows everything.
        auto line = [&](const QString& log, const QString& user) {
            logText += log;
            userText += user;
            ++missing;
        };
        if (caps.MaxTextureSize() < 128)
            line(QStringLiteral(" Too small texture size: %1x%1\n").arg(caps.MaxTextureSize()),
                 tr(" Too small texture size: %1x%1\n").arg(caps.MaxTextureSize()));
        // A card without multitexture gets two lines: this one, as its unit count stayed 1, and
        // the ARB_multitexture one below.
        if (caps.MaxTextureUnits() < 2)
            line(QStringLiteral(" Not enough blend stages: %1\n").arg(caps.MaxTextureUnits()),
                 tr(" Not enough blend stages: %1\n").arg(caps.MaxTextureUnits()));
        if (!caps.IsFormatSupported(7))
            line(QStringLiteral(" Not supported texture format: %1\n").arg(QStringLiteral("32BGRA")),
                 tr(" Not supported texture format: %1\n").arg(QStringLiteral("32BGRA")));
        if (!(caps.GetExtensions() & kExtMultitexture))
            line(QStringLiteral(" ARB_multitexture\n"), QStringLiteral(" ARB_multitexture\n"));
        // True only when both bits, 15 and 16, are absent; one of them satisfies the view.
        const bool noCombiner = !(caps.GetExtensions() & (kExtTextureEnvCombineARB | kExtTextureEnvCombineEXT));
        if (noCombiner)
            line(QStringLiteral(" XXX_texture_env_combine\n"), QStringLiteral(" XXX_texture_env_combine\n"));
        // Returns before SetError, so the record keeps status 1 from Init and an empty message.
        if (!noCombiner && missing == 0)
            return true;
        userText += support;
    }
    // Replaces the status 1 of a finished probe as well, so the next check fails at once without
    // probing or logging again.
    caps.SetError(userText, -1);
    qCCritical(lcDataView(), "%s", logText.toLocal8Bit().constData());
    return false;
}

} // namespace GPU
} // namespace Zelvo
