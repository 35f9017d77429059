#include "cmm/Managers.h"

#include "cmm/CMMInterface.h"
#include "cmm/CMMLogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaType>
#include <mutex>
#include <QThread>

namespace Zelvo {
namespace DataStorage {

using CMM::cProfile;
using CMM::cXForm;

namespace {

// Guards both caches; operations call each other while holding it.
// A standard recursive mutex rather than Qt's: Qt 5 locks its own mutexes
// with futexes that ThreadSanitizer cannot see, so every use looked like a race.
std::recursive_mutex g_mutex;

constexpr int kMaxProfiles = 100;
constexpr std::size_t kMaxXForms = 50;

void registerMetaTypes() {
    if (!QMetaType::type("Zelvo::CMM::sCIELab"))
        qRegisterMetaType<CMM::sCIELab>("Zelvo::CMM::sCIELab");
    CMM::registerCMMMetaTypes();
}

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// The engine's own profiles, always in the cache.
const char* const kBuiltinNames[] = {"*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22"};

bool isBuiltinName(const QString& name) {
    for (const char* n : kBuiltinNames)
        if (name == QLatin1String(n))
            return true;
    return false;
}

} // namespace

// --- Profiles ---------------------------------------------------------------

cManagerCMM_Profile::cManagerCMM_Profile() {
    registerMetaTypes();
    for (const char* name : kBuiltinNames) {
        const QString n = QString::fromLatin1(name);
        SetProfile(n, CMM::builtinProfile(n));
    }
}

cManagerCMM_Profile::~cManagerCMM_Profile() = default;

cManagerCMM_Profile* cManagerCMM_Profile::Instance() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    static cManagerCMM_Profile* const manager = new cManagerCMM_Profile;
    if (!manager->m_displaysBound && onApplicationThread()) {
        manager->m_displaysBound = true;
        manager->bindDisplays();
    }
    return manager;
}

void cManagerCMM_Profile::bindDisplays() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    // Display profiles are not read from the system: every display is sRGB.
    SetProfile(QStringLiteral("*SCREEN0"), GetProfile(QStringLiteral("*sRGB")));
}

void cManagerCMM_Profile::NotifyDisplayChanged() {
    bindDisplays();
}

CMM::cProfile::ptr_t cManagerCMM_Profile::GetProfile(const QString& name) {
    if (name.isEmpty())
        return {};
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const auto it = m_cache.find(name);
    if (it != m_cache.end()) {
        // "*CMYK" is read from the embedded resources; a manager made before
        // they were registered holds null for it, so it is asked for again.
        if (!it->second.profile && isBuiltinName(name))
            it->second.profile = CMM::builtinProfile(name);
        return it->second.profile;
    }
    if (name.startsWith(QLatin1Char('*'))) {
        if (name.contains(QLatin1String("*SCREEN")) && (name.size() < 8 || name.at(7) != QLatin1Char('0')))
            return GetProfile(QStringLiteral("*SCREEN0"));
        qCCritical(CMM::lcCMM()) << "Constant profile" << name << "not found\n";
        return {};
    }
    cProfile::ptr_t profile(new cProfile);
    if (!profile->LoadFromFile(name))
        return {};
    if (int(m_cache.size()) > kMaxProfiles)
        trim();
    m_cache[name] = Entry{profile, false};
    return profile;
}

void cManagerCMM_Profile::trim() {
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        const Entry& e = it->second;
        if (!e.fixed && (!e.profile || e.profile->refCount() < 2))
            it = m_cache.erase(it);
        else
            ++it;
    }
}

void cManagerCMM_Profile::SetProfile(const QString& name, const CMM::cProfile::ptr_t& profile) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const auto it = m_cache.find(name);
    if (it == m_cache.end()) {
        m_cache[name] = Entry{profile, true};
        return;
    }
    if (it->second.profile == profile)
        return;
    const cProfile::ptr_t old = it->second.profile;
    it->second.profile = profile;
    it->second.fixed = true;
    emit ProfileChanged(profile, old);
}

QString cManagerCMM_Profile::DefaultProfileName(int colorModel) {
    return defaultProfileName(colorModel);
}

CMM::cProfile::ptr_t cManagerCMM_Profile::DefaultProfile(int colorModel) {
    return GetProfile(DefaultProfileName(colorModel));
}

void cManagerCMM_Profile::Cleanup() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    trim();
}

int cManagerCMM_Profile::cacheSize() const {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return int(m_cache.size());
}

// --- Transforms -------------------------------------------------------------

cManagerCMM_XForm::cManagerCMM_XForm() {
    connect(cManagerCMM_Profile::Instance(), &cManagerCMM_Profile::ProfileChanged, this,
            &cManagerCMM_XForm::ProfileChanged);
}

cManagerCMM_XForm::~cManagerCMM_XForm() {
    disconnect(cManagerCMM_Profile::Instance(), nullptr, this, nullptr);
}

cManagerCMM_XForm* cManagerCMM_XForm::Instance() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    static cManagerCMM_XForm* const manager = new cManagerCMM_XForm;
    return manager;
}

CMM::cXForm::ptr_t cManagerCMM_XForm::build(const Entry& e) {
    cXForm::ptr_t xf(new cXForm(e.input.get(), e.inputFormat, e.output.get(), e.outputFormat, e.intent, e.flags,
                                e.proof.get(), e.proofIntent));
    if (!xf->isUsable())
        return {};
    return xf;
}

CMM::cXForm::ptr_t cManagerCMM_XForm::GetXForm(const CMM::cProfile::ptr_t& in, std::uint32_t inFormat,
                                               const CMM::cProfile::ptr_t& out, std::uint32_t outFormat,
                                               const CMM::cProfile::ptr_t& proof, std::int32_t intent,
                                               std::int32_t proofIntent, std::int32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Entry key;
    key.input = in;
    key.inputFormat = inFormat;
    key.output = out;
    key.outputFormat = outFormat;
    key.proof = proof;
    if (intent == -1) {
        key.intent = m_defaultIntent;
        key.defaulted |= DefaultIntent;
    } else {
        key.intent = std::uint32_t(intent);
    }
    if (proofIntent == -1 || !proof) {
        key.proofIntent = m_defaultProofIntent;
        key.defaulted |= DefaultProofIntent;
    } else {
        key.proofIntent = std::uint32_t(proofIntent);
    }
    if (flags == -1) {
        key.flags = m_defaultFlags;
        key.defaulted |= DefaultFlags;
    } else {
        key.flags = std::uint32_t(flags);
    }
    for (const Entry& e : m_cache) {
        if (e.input == key.input && e.inputFormat == key.inputFormat && e.output == key.output &&
            e.outputFormat == key.outputFormat && e.defaulted == key.defaulted && e.intent == key.intent &&
            e.flags == key.flags && e.proof == key.proof && (!proof || e.proofIntent == key.proofIntent))
            return e.xform;
    }
    key.xform = build(key);
    if (!key.xform)
        return {};
    if (m_cache.size() > kMaxXForms)
        Cleanup();
    m_cache.push_back(key);
    return key.xform;
}

void cManagerCMM_XForm::Cleanup() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    std::vector<Entry> kept;
    kept.reserve(m_cache.size());
    for (Entry& e : m_cache)
        if (e.xform && e.xform->refCount() >= 2)
            kept.push_back(std::move(e));
    m_cache.swap(kept);
}

void cManagerCMM_XForm::ProfileChanged(CMM::cProfile::ptr_t newProfile, CMM::cProfile::ptr_t oldProfile) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    for (Entry& e : m_cache) {
        if (!newProfile) {
            const cXForm::ptr_t old = e.xform;
            e.xform.reset();
            emit XFormChanged(cXForm::ptr_t(), old);
            continue;
        }
        CMM::cProfile::ptr_t* sides[3] = {&e.input, &e.output, &e.proof};
        const char* messages[3] = {"fnXForm_Profiles: input profile is null\n",
                                   "fnXForm_Profiles: output profile is null\n",
                                   "fnXForm_Profiles: proofing profile is null\n"};
        bool matched = false, allTaken = true, untouched = false;
        for (int s = 0; s < 3; ++s) {
            if (*sides[s] != oldProfile)
                continue;
            if (!*sides[s]) {
                qCCritical(CMM::lcCMM(), "%s", messages[s]);
                untouched = true;
                break;
            }
            matched = true;
            if (newProfile->ColorSpace() == oldProfile->ColorSpace() &&
                newProfile->DeviceClass() == oldProfile->DeviceClass()) {
                *sides[s] = newProfile;
            } else {
                sides[s]->reset();
                allTaken = false;
            }
        }
        if (untouched || !matched)
            continue;
        const cXForm::ptr_t old = e.xform;
        e.xform = allTaken ? build(e) : cXForm::ptr_t();
        emit XFormChanged(e.xform, old);
    }
    Cleanup();
}

int cManagerCMM_XForm::cacheSize() const {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return int(m_cache.size());
}

} // namespace DataStorage
} // namespace Zelvo
