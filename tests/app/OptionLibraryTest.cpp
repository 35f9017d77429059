// The option library of the product's preset files.

#include "app/OptionLibrary.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zelvo::XmlTools;

namespace {

constexpr std::uint32_t code(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

} // namespace

TEST(OptionLibrary, ProductTables) {
    const VexlorOptionLibrary library;
    struct Mode {
        const char* name;
        int mode, kind;
        std::uint32_t option;
    };
    const Mode modes[] = {{"VexlorFL", 1, 1, code("sFDs")}, {"FastVexlor", 2, 2, code("sFvR")},
                          {"Correction", 3, 3, code("sHOp")}};
    ASSERT_EQ(library.modes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(library.modes()[i].name, modes[i].name);
        EXPECT_EQ(library.modes()[i].mode, modes[i].mode);
        EXPECT_EQ(library.modes()[i].kind, modes[i].kind);
        EXPECT_EQ(library.modes()[i].optionId, modes[i].option);
        EXPECT_EQ(library.modeByName(QString::fromLatin1(modes[i].name)), &library.modes()[i]);
        EXPECT_EQ(library.modeByNumber(modes[i].mode), &library.modes()[i]);
    }
    EXPECT_EQ(library.modeByName(QStringLiteral("fastvexlor")), nullptr);
    EXPECT_EQ(library.modeByNumber(4), nullptr);

    EXPECT_EQ(library.kindIndex(QStringLiteral("vexlor_fl_option")), 0);
    EXPECT_EQ(library.kindIndex(QStringLiteral("fastvxl_option")), 1);
    EXPECT_EQ(library.kindIndex(QStringLiteral("shadow_option")), 2);
    EXPECT_EQ(library.kindIndex(QStringLiteral("Shadow_option")), -1);
    EXPECT_EQ(library.kindIndex(QString()), -1);
    EXPECT_EQ(library.kindByNumber(3)->element, std::string("shadow_option"));
    EXPECT_EQ(library.kindByNumber(0), nullptr);

    struct Option {
        const char* name;
        std::uint32_t id;
        int type, kind;
    };
    const Option options[] = {
        {"Discretization", code("sFDs"), 1, 1}, {"Saturation", code("sFSt"), 1, 1},
        {"Contrast", code("sFDc"), 1, 1},       {"Level Of Details", code("sFDf"), 1, 1},
        {"Threshold", code("sFBl"), 1, 1},      {"Shadows", code("sFll"), 1, 1},
        {"Highlights", code("sFhl"), 1, 1},     {"Up", code("sFpu"), 1, 1},
        {"Lightness", code("sFpd"), 1, 1},      {"Denoise", code("sFDn"), 1, 1},
        {"Correction Options", code("sHOp"), 3, 3}, {"Radius", code("sFvR"), 1, 2},
        {"Amount", code("sFvC"), 1, 2},         {"Shadows", code("sFvD"), 1, 2},
        {"Highlights", code("sFvL"), 1, 2},
    };
    ASSERT_EQ(library.options().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const OptionLibrary::OptionInfo& o = library.options()[i];
        EXPECT_STREQ(o.name, options[i].name);
        EXPECT_EQ(o.id, options[i].id);
        EXPECT_EQ(o.flags, 0u);
        EXPECT_EQ(o.type, options[i].type);
        EXPECT_EQ(o.kind, options[i].kind);
    }
}

TEST(OptionLibrary, LookupsByKind) {
    const VexlorOptionLibrary library;
    const auto prepress = library.optionsOfKind(2);
    ASSERT_EQ(prepress.size(), 4u);
    EXPECT_EQ(prepress[0]->id, code("sFvR"));
    EXPECT_EQ(prepress[3]->id, code("sFvL"));
    EXPECT_EQ(library.optionsOfKind(1).size(), 10u);
    EXPECT_EQ(library.optionsOfKind(3).size(), 1u);
    EXPECT_TRUE(library.optionsOfKind(library.noKind()).empty());

    EXPECT_EQ(library.findOption(3, code("sHOp"))->type, OptionLibrary::ValueText);
    EXPECT_EQ(library.findOption(1, code("sHOp")), nullptr);
    EXPECT_EQ(std::string(library.findOption(2, code("sFvD"))->name), "Shadows");

    // The kind that stands for none, through the base.
    const std::unique_ptr<OptionLibrary> base(new VexlorOptionLibrary);
    EXPECT_EQ(base->noKind(), 0);
}
