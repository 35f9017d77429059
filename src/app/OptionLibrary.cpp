#include "app/OptionLibrary.h"

namespace Zelvo {
namespace XmlTools {

namespace {

constexpr std::uint32_t code(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

} // namespace

OptionLibrary::~OptionLibrary() = default;

std::int32_t OptionLibrary::noKind() const {
    return 0;
}

int OptionLibrary::kindIndex(const QString& element) const {
    for (std::size_t i = 0; i < m_kinds.size(); ++i) {
        if (element == QLatin1String(m_kinds[i].element))
            return int(i);
    }
    return -1;
}

const OptionLibrary::KindInfo* OptionLibrary::kindByNumber(std::int32_t kind) const {
    for (const KindInfo& k : m_kinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

std::vector<const OptionLibrary::OptionInfo*> OptionLibrary::optionsOfKind(std::int32_t kind) const {
    std::vector<const OptionInfo*> out;
    for (const OptionInfo& o : m_options)
        if (o.kind == kind)
            out.push_back(&o);
    return out;
}

const OptionLibrary::OptionInfo* OptionLibrary::findOption(std::int32_t kind, std::uint32_t id) const {
    for (const OptionInfo& o : m_options)
        if (o.kind == kind && o.id == id)
            return &o;
    return nullptr;
}

const OptionLibrary::ModeInfo* OptionLibrary::modeByName(const QString& name) const {
    for (const ModeInfo& m : m_modes)
        if (name == QLatin1String(m.name))
            return &m;
    return nullptr;
}

const OptionLibrary::ModeInfo* OptionLibrary::modeByNumber(std::int32_t mode) const {
    for (const ModeInfo& m : m_modes)
        if (m.mode == mode)
            return &m;
    return nullptr;
}

VexlorOptionLibrary::VexlorOptionLibrary() {
    m_modes = {
        {"VexlorFL", 1, 1, code("sFDs")},
        {"FastVexlor", 2, 2, code("sFvR")},
        {"Correction", 3, 3, code("sHOp")},
    };
    m_kinds = {
        {"vexlor_fl_option", 1},
        {"fastvxl_option", 2},
        {"shadow_option", 3},
    };
    m_options = {
        {"Discretization", code("sFDs"), 0, ValueNumber, 1},
        {"Saturation", code("sFSt"), 0, ValueNumber, 1},
        {"Contrast", code("sFDc"), 0, ValueNumber, 1},
        {"Level Of Details", code("sFDf"), 0, ValueNumber, 1},
        {"Threshold", code("sFBl"), 0, ValueNumber, 1},
        {"Shadows", code("sFll"), 0, ValueNumber, 1},
        {"Highlights", code("sFhl"), 0, ValueNumber, 1},
        {"Up", code("sFpu"), 0, ValueNumber, 1},
        {"Lightness", code("sFpd"), 0, ValueNumber, 1},
        {"Denoise", code("sFDn"), 0, ValueNumber, 1},
        {"Correction Options", code("sHOp"), 0, ValueText, 3},
        {"Radius", code("sFvR"), 0, ValueNumber, 2},
        {"Amount", code("sFvC"), 0, ValueNumber, 2},
        {"Shadows", code("sFvD"), 0, ValueNumber, 2},
        {"Highlights", code("sFvL"), 0, ValueNumber, 2},
    };
}

} // namespace XmlTools
} // namespace Zelvo
