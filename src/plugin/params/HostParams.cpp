#include "plugin/params/HostParams.h"

#include "RPC/HostServices.h"
#include "app/ParamTree.h"
#include "filters/records/OptionValues.h"
#include "filters/records/ShadowCodec.h"

#include <boost/property_tree/ptree.hpp>

#include <cstring>
#include <string>

namespace Zelvo {
namespace Glue {

namespace {

using namespace Document::Filters;
using boost::property_tree::ptree;

constexpr std::uint32_t kModeItem = optionCode("sKPm");

struct ModeName {
    std::int32_t mode;
    const char* name;
};
constexpr ModeName kModeNames[] = {
    {FilterModeDetail, "VexlorFL"},
    {FilterModePrepress, "FastVexlor"},
    {FilterModeToneCorrection, "Correction"},
};

// A float of the block and the option it is kept as, in the order written.
struct NumberItem {
    std::uint32_t code;
    std::size_t offset;
};
constexpr NumberItem kDetailItems[] = {
    {OptionCodes::kSaturation, offsetof(HostParams, laplace.s)},
    {OptionCodes::kThreshold, offsetof(HostParams, laplace.sigma_blur)},
    {OptionCodes::kContrast, offsetof(HostParams, laplace.detail_coarse)},
    {OptionCodes::kLevelOfDetails, offsetof(HostParams, laplace.detail_fine)},
    {OptionCodes::kShadows, offsetof(HostParams, laplace.pr1)},
    {OptionCodes::kHighlights, offsetof(HostParams, laplace.pr2)},
    {OptionCodes::kLightness, offsetof(HostParams, laplace.pr_down)},
};
constexpr NumberItem kPrepressItems[] = {
    {OptionCodes::kRadius, offsetof(HostParams, fastOptions.radius)},
    {OptionCodes::kAmount, offsetof(HostParams, fastOptions.amount)},
    {OptionCodes::kDark, offsetof(HostParams, fastOptions.shadows)},
    {OptionCodes::kLight, offsetof(HostParams, fastOptions.highlights)},
};

float readFloat(const HostParams& block, std::size_t offset) {
    float v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(&block) + offset, sizeof v);
    return v;
}

void writeFloat(HostParams& block, std::size_t offset, float v) {
    std::memcpy(reinterpret_cast<unsigned char*>(&block) + offset, &v, sizeof v);
}

const NumberItem* findNumberItem(std::uint32_t code) {
    for (const NumberItem& item : kDetailItems)
        if (item.code == code)
            return &item;
    for (const NumberItem& item : kPrepressItems)
        if (item.code == code)
            return &item;
    return nullptr;
}

template <std::size_t N>
void putNumbers(const HostParams& block, const NumberItem (&items)[N], ptree& tree) {
    for (const NumberItem& item : items)
        putIntegerParam(tree, item.code, valueToOption(item.code, readFloat(block, item.offset)));
}

} // namespace

void blockToTree(const HostParams& block, ptree& tree) {
    const ModeName* mode = nullptr;
    for (const ModeName& m : kModeNames)
        if (m.mode == block.mode)
            mode = &m;
    if (!mode) {
        qCCritical(lcAdobePlugin(), "blockToTree: no parameters for mode %d", block.mode);
        return;
    }
    putStringParam(tree, kModeItem, mode->name);
    switch (block.mode) {
    case FilterModeToneCorrection:
        putStringParam(tree, OptionCodes::kCorrectionOptions,
                       ShadowCodec::optionsString(block.shadowOptions).toUtf8().toStdString());
        break;
    case FilterModePrepress:
        putNumbers(block, kPrepressItems, tree);
        break;
    default:
        putNumbers(block, kDetailItems, tree);
        break;
    }
}

void blockFromTree(HostParams& block, const ptree& tree) {
    for (const ptree::value_type& child : tree) {
        try {
            const ptree& item = child.second;
            const std::uint32_t code = fourCCFromString(item.get<std::string>("n"));
            if (code == kModeItem) {
                const std::string name = item.get<std::string>("v");
                for (const ModeName& m : kModeNames)
                    if (name == m.name)
                        block.mode = m.mode;
            } else if (code == OptionCodes::kCorrectionOptions) {
                ShadowCodec::parseOptionsString(block.shadowOptions, QString::fromStdString(item.get<std::string>("v")));
            } else if (const NumberItem* number = findNumberItem(code)) {
                const std::int32_t option = clampOption(code, item.get<std::int32_t>("v"));
                writeFloat(block, number->offset, optionToValue(code, option));
            }
        } catch (const boost::property_tree::ptree_error& e) {
            qCCritical(lcAdobePlugin(), "ptree_error caught, %s\n", e.what());
        }
    }
}

} // namespace Glue
} // namespace Zelvo
