// Host services of the product: the colour profile and the title of the
// host's document, and the application object around a selector.

#include "RPC/GlueAPI.h"
#include "RPC/HostModes.h"
#include "RPC/HostServices.h"
#include "RPC/RpcLog.h"

#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "cmm/CMMInterface.h"

#include <QGuiApplication>

#include <algorithm>
#include <exception>

namespace Zelvo {

namespace {

using CMM::cProfile;
using namespace DataStorage;

constexpr PI::PIType kSig8BIM = 0x3842494Du;   // '8BIM'
constexpr PI::PIType kPropTitle = 0x7469746Cu; // 'titl'

// The profile chosen for the process's host image.
cProfile::ptr_t g_hostProfile;

// The size of the copy the glue made when it locked the handle; the host's
// size when the glue keeps none.
std::int64_t lockedBytes(PI::Handle handle) {
    const std::uint64_t value = Glue::gluePointerToAddress(handle);
    for (const Glue::LockedHandleInfo& entry : Glue::lockedHandles()) {
        if (entry.handle == value)
            return entry.size;
    }
    return hostGetHandleSize(handle);
}

// The host's ICC block as a profile; none when it cannot be read or does not
// fit into its handle.
cProfile::ptr_t readHostProfile(PI::Handle handle, std::int32_t size) {
    const PI::Ptr bytes = hostLockHandle(handle, false);
    if (!bytes)
        return cProfile::ptr_t();
    cProfile::ptr_t profile;
    const std::int64_t held = lockedBytes(handle);
    if (held < size) {
        qCWarning(lcAdobePlugin(), "hostColorProfile: a profile of %d bytes in a handle of %lld: not read", size,
                  static_cast<long long>(held));
    } else {
        profile = new cProfile;
        if (!profile->LoadFromMemory(bytes, std::uint64_t(size)))
            profile = cProfile::ptr_t();
    }
    hostUnlockHandle(handle);
    return profile;
}

cProfile::ptr_t defaultProfile(int model) {
    return CMM::builtinProfile(defaultProfileName(model));
}

// One of the host's own stand-in profiles, or one of the wrong colour space:
// the model's default serves better. A profile without description is
// judged by its colour space alone.
bool replaceByDefault(const cProfile& profile, int model) {
    const QString* description = profile.TextTag(CMM::kSigDescriptionTag);
    auto described = [description](const char* text) {
        return description && *description == QLatin1String(text);
    };
    switch (model) {
    case CMMModelGray:
        return described("Gray D50 virtual profile") || profile.ColorSpace() != CMM::kSigGrayData;
    case CMMModelRGB:
        return (description && description->startsWith(QLatin1String("sRGB"))) ||
               profile.ColorSpace() != CMM::kSigRgbData;
    case CMMModelCMYK:
        return described("CMYK virtual profile") || profile.ColorSpace() != CMM::kSigCmykData;
    case CMMModelLab:
        return described("Lab D50 identity") || profile.ColorSpace() != CMM::kSigLabData;
    default:
        return false;
    }
}

} // namespace

cProfile::ptr_t hostColorProfile() {
    if (g_hostProfile)
        return g_hostProfile;
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr)
        return g_hostProfile;
    if (fr->iCCprofileData && fr->iCCprofileSize >= 1)
        g_hostProfile = readHostProfile(fr->iCCprofileData, fr->iCCprofileSize);

    const Detail::HostMode* mode = Detail::findHostMode(fr->imageMode);
    const int model = mode ? mode->colorModel : CMMModelNone;
    if (model == CMMModelNone)
        return g_hostProfile;
    // The plane takes the default RGB profile by itself.
    if (model == CMMModelRGB && !g_hostProfile)
        return cProfile::ptr_t();
    if (!g_hostProfile || colorModelFromSignature(g_hostProfile->ColorSpace()) != model)
        g_hostProfile = defaultProfile(model);
    if (g_hostProfile && replaceByDefault(*g_hostProfile, model))
        g_hostProfile = defaultProfile(model);
    return g_hostProfile;
}

QString hostDocumentTitle() {
    const PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr || !fr->propertyProcs || !fr->propertyProcs->getPropertyProc)
        return QString();
    std::intptr_t simple = 0;
    PI::Handle handle = nullptr;
    fr->propertyProcs->getPropertyProc(kSig8BIM, kPropTitle, 0, &simple, &handle);
    if (!handle)
        return QString();
    QString title;
    const std::int32_t size = hostGetHandleSize(handle);
    if (size > 0) {
        if (const PI::Ptr text = hostLockHandle(handle, false)) {
            const std::int64_t held = std::min<std::int64_t>(size, lockedBytes(handle));
            if (held > 0)
                title = QString::fromUtf8(text, static_cast<int>(held));
            hostUnlockHandle(handle);
        }
    }
    hostDisposeHandle(handle);
    return title;
}

// ---- application object ------------------------------------------------------------

namespace {

void reportApplicationInitFailure() {
    qCCritical(lcAdobePlugin(), "Exception during Application initialization\n");
    rpcErrorAlert("Exception during Application initialization");
}

} // namespace

void createApplication() {
    try {
        new ZelvoApplication(productName());
        if (ZelvoApplication::instance()) {
            QGuiApplication::setQuitOnLastWindowClosed(false);
            return;
        }
        rpcErrorAlert("Application constructor failed");
    } catch (...) {
        // Whatever the constructor threw ends here, with its report.
        reportApplicationInitFailure();
        return;
    }
    // An object that did not become the instance counts as a throw.
    reportApplicationInitFailure();
}

void destroyApplication() {
    try {
        qCDebug(lcAdobePlugin(), "HU.Q1\n");
        qCDebug(lcAdobePlugin(), "HU.Q2\n");
        delete ZelvoApplication::instance();
        qCDebug(lcAdobePlugin(), "HU.Q3\n");
    } catch (const std::exception& e) {
        qCDebug(lcAdobePlugin(), "HU.Q4a\n");
        qCCritical(lcAdobePlugin(), "Exception during Application cleanup: %s", e.what());
        rpcErrorAlert("Exception during Application cleanup");
    } catch (...) {
        qCDebug(lcAdobePlugin(), "HU.Q4b\n");
        qCCritical(lcAdobePlugin(), "Unknown Exception during Application cleanup\n");
        rpcErrorAlert("Exception during Application cleanup");
    }
    qCDebug(lcAdobePlugin(), "HU.QE\n");
}

void rpcErrorAlert(const char* text) {
    RPC::rpcErrorBox(text);
}

namespace Detail {
void resetHostProfileForTesting() {
    g_hostProfile = cProfile::ptr_t();
}
} // namespace Detail

} // namespace Zelvo
