#pragma once
// The two process-wide entry points of colour management: profiles by name
// and cached transforms by key. One recursive mutex guards both caches;
// changing a named profile rebuilds or drops the transforms that used it.
//
// Names: "*sRGB", "*XYZ", "*CMYK", "*Lab", "*LabD65", "*Gray22" (built in),
// "*SCREEN%1" (displays: every display gets the sRGB profile), any other name
// is an ICC file path.

#include "cmm/Profile.h"
#include "cmm/XForm.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace Zelvo {
namespace DataStorage {

class cManagerCMM_Profile : public QObject {
    Q_OBJECT
public:
    static cManagerCMM_Profile* Instance();

    // The profile of the name, or null.
    CMM::cProfile::ptr_t GetProfile(const QString& name);
    // Enters or replaces a named, fixed entry; replacing a different profile
    // emits ProfileChanged(new, old).
    void SetProfile(const QString& name, const CMM::cProfile::ptr_t& profile);

    // "*Gray22", "*sRGB", "*CMYK", "*Lab", "*sRGB" for the models 1 to 5; empty otherwise.
    static QString DefaultProfileName(int colorModel);
    CMM::cProfile::ptr_t DefaultProfile(int colorModel);

    // Number of cached entries (fixed and file profiles).
    int cacheSize() const;

signals:
    void ProfileChanged(Zelvo::CMM::cProfile::ptr_t newProfile, Zelvo::CMM::cProfile::ptr_t oldProfile);

public slots:
    // Drops file profiles that nobody but the cache holds.
    void Cleanup();
    void NotifyDisplayChanged();

private:
    cManagerCMM_Profile();
    ~cManagerCMM_Profile() override;
    void bindDisplays();
    void trim();

    struct Entry {
        CMM::cProfile::ptr_t profile;
        bool fixed = false;
    };
    std::map<QString, Entry> m_cache;
    bool m_displaysBound = false;
};

class cManagerCMM_XForm : public QObject {
    Q_OBJECT
public:
    static cManagerCMM_XForm* Instance();

    // -1 (for intent, proofing intent and flags) selects the manager's default.
    CMM::cXForm::ptr_t GetXForm(const CMM::cProfile::ptr_t& in, std::uint32_t inFormat,
                                const CMM::cProfile::ptr_t& out, std::uint32_t outFormat,
                                const CMM::cProfile::ptr_t& proof, std::int32_t intent, std::int32_t proofIntent,
                                std::int32_t flags);
    // The same with the default proofing intent.
    CMM::cXForm::ptr_t GetXForm(const CMM::cProfile::ptr_t& in, std::uint32_t inFormat,
                                const CMM::cProfile::ptr_t& out, std::uint32_t outFormat,
                                const CMM::cProfile::ptr_t& proof, std::int32_t intent, std::int32_t flags) {
        return GetXForm(in, inFormat, out, outFormat, proof, intent, -1, flags);
    }

    int cacheSize() const;

signals:
    void XFormChanged(Zelvo::CMM::cXForm::ptr_t newXForm, Zelvo::CMM::cXForm::ptr_t oldXForm);

public slots:
    // Drops transforms that nobody but the cache holds.
    void Cleanup();
    void ProfileChanged(Zelvo::CMM::cProfile::ptr_t newProfile, Zelvo::CMM::cProfile::ptr_t oldProfile);

private:
    cManagerCMM_XForm();
    ~cManagerCMM_XForm() override;

    // Bits of `defaulted`.
    enum Defaulted : std::uint32_t { DefaultIntent = 1, DefaultProofIntent = 2, DefaultFlags = 4 };

    struct Entry {
        CMM::cXForm::ptr_t xform;
        CMM::cProfile::ptr_t input;
        std::uint32_t inputFormat = 0;
        CMM::cProfile::ptr_t output;
        std::uint32_t outputFormat = 0;
        CMM::cProfile::ptr_t proof;
        std::uint32_t defaulted = 0;
        std::uint32_t intent = 0, proofIntent = 0, flags = 0;
    };
    static CMM::cXForm::ptr_t build(const Entry& e);

    std::vector<Entry> m_cache;
    const std::uint32_t m_defaultIntent = CMM::Perceptual;
    const std::uint32_t m_defaultProofIntent = CMM::AbsoluteColorimetric;
    const std::uint32_t m_defaultFlags = 0;
};

} // namespace DataStorage
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::CMM::sCIELab)
