#pragma once
// Small profiles of every tag type, sound and damaged, written with the
// test-side ICC writer: the kept seeds of the ICC fuzz target
// (fuzz/corpus/icc), replayed by IccCorpusTest.

#include "cmm/IccTestBlocks.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace ZelvoTest {

inline std::vector<std::pair<QString, QByteArray>> iccSeeds() {
    std::vector<std::pair<QString, QByteArray>> seeds;
    auto add = [&](const char* name, const IccHeader& h, const std::vector<IccTag>& tags) {
        seeds.emplace_back(QString::fromLatin1(name), iccProfile(h, tags));
    };
    const std::vector<IccTag> rgbTags = {{sig("desc"), descTag("seed rgb")},
                                         {sig("cprt"), textTag("seed")},
                                         {sig("wtpt"), xyzTag(0.9505, 1.0, 1.089)},
                                         {sig("rXYZ"), xyzTag(0.4361, 0.2225, 0.0139)},
                                         {sig("gXYZ"), xyzTag(0.3851, 0.7169, 0.0971)},
                                         {sig("bXYZ"), xyzTag(0.1431, 0.0606, 0.7141)},
                                         {sig("rTRC"), curvTag({0x0233})},
                                         {sig("gTRC"), paraTag(3, {2.4, 0.9479, 0.0521, 0.0774, 0.04045})},
                                         {sig("bTRC"), curvTag({0, 4000, 20000, 65535})},
                                         {sig("chrm"), chrmTag(3, {{0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}})},
                                         {sig("calt"), dtimTag({2026, 12, 17, 23, 0, 0})}};
    add("rgb-v2", IccHeader(), rgbTags);

    IccHeader v4;
    v4.version = 0x04300000;
    std::vector<IccTag> v4Tags = rgbTags;
    v4Tags[0] = {sig("desc"), mlucTag({{"deDE", QStringLiteral("Saat")}, {"enUS", QStringLiteral("seed v4")}})};
    v4Tags.push_back({sig("chad"), sf32Tag({1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519})});
    v4Tags.push_back({sig("bkpt"), xyzTag(0.003, 0.003, 0.002)});
    add("rgb-v4-chad", v4, v4Tags);

    static const int kParameters[5] = {1, 3, 4, 5, 7};
    for (std::uint16_t function = 0; function <= 4; ++function) {
        static const std::vector<double> params = {2.2, 1.1, -0.1, 0.5, 0.04, 0.01, 0.02};
        const std::vector<double> p(params.begin(), params.begin() + kParameters[function]);
        IccHeader gray;
        gray.colorSpace = sig("GRAY");
        add(qPrintable(QStringLiteral("gray-para%1").arg(function)), gray,
            {{sig("desc"), descTag("gray")}, {sig("kTRC"), paraTag(function, p)}});
    }
    IccHeader grayLab;
    grayLab.colorSpace = sig("GRAY");
    grayLab.pcs = sig("Lab ");
    add("gray-lab", grayLab, {{sig("desc"), descTag("gray L")}, {sig("kTRC"), curvTag(rampTable(256, 65535))}});

    // Legacy tables of a Lab CMYK printer.
    IccHeader cmyk;
    cmyk.colorSpace = sig("CMYK");
    cmyk.pcs = sig("Lab ");
    cmyk.deviceClass = sig("prtr");
    LegacyLut toPcs;
    toPcs.inputs = 4;
    toPcs.outputs = 3;
    toPcs.inputTables.assign(4, {0, 30000, 65535});
    toPcs.outputTables.assign(3, {0, 65535});
    for (int i = 0; i < 16 * 3; ++i) toPcs.grid.push_back(std::uint16_t(i * 1361));
    LegacyLut toDevice;
    toDevice.inputs = 3;
    toDevice.outputs = 4;
    toDevice.points = 3;
    toDevice.inputTables.assign(3, rampTable(256, 255));
    toDevice.outputTables.assign(4, rampTable(256, 255));
    for (int i = 0; i < 27 * 4; ++i) toDevice.grid.push_back(std::uint16_t((i * 29) % 256));
    LegacyLut gamut = toDevice;
    gamut.outputs = 1;
    gamut.outputTables.resize(1);
    gamut.grid.resize(27);
    add("cmyk-legacy", cmyk,
        {{sig("desc"), descTag("cmyk")}, {sig("A2B0"), legacyLutTag(toPcs, false)},
         {sig("B2A0"), legacyLutTag(toDevice, true)}, {sig("gamt"), legacyLutTag(gamut, true)}});

    // Version 4 tables with every element.
    ModernLut aToB;
    aToB.inputs = 3;
    aToB.outputs = 3;
    aToB.aCurves = {curvTag({}), paraTag(0, {1.8}), curvTag({0, 65535})};
    aToB.gridCounts = {3, 3, 3};
    for (int i = 0; i < 81; ++i) aToB.grid.push_back(std::uint16_t(i * 800));
    aToB.mCurves = {curvTag({}), curvTag({}), curvTag({})};
    aToB.matrix = {1, 0.1, 0, 0, 1, 0, 0, 0, 1, 0, 0.01, 0};
    aToB.bCurves = {curvTag({0x0100}), curvTag({}), curvTag({})};
    ModernLut bToA = aToB;
    bToA.precision = 1;
    IccHeader labV4;
    labV4.version = 0x04200000;
    labV4.pcs = sig("Lab ");
    add("rgb-v4-lab-tables", labV4,
        {{sig("desc"), descTag("v4")}, {sig("A2B0"), modernLutTag(aToB, true)}, {sig("B2A0"), modernLutTag(bToA, false)}});

    // Damaged ones (their names are in iccDamagedSeed).
    IccHeader noTags;
    noTags.count = 0;
    add("count-zero", noTags, {{sig("desc"), descTag("x")}});
    add("tag-past-end", IccHeader(), {{sig("desc"), descTag("x")}, {sig("wtpt"), xyzTag(1, 1, 1), 9000, 20}});
    ModernLut badOffset = aToB;
    badOffset.offsetOverrides = {-1, -1, -1, 4000};
    add("mab-offset-outside", IccHeader(), {{sig("A2B0"), modernLutTag(badOffset, true)}});
    ModernLut precision = aToB;
    precision.precision = 3;
    add("mab-precision-3", IccHeader(), {{sig("A2B0"), modernLutTag(precision, true)}});
    QByteArray longDesc = descTag("x");
    setU32(longDesc, 8, 1000);
    add("desc-count", IccHeader(), {{sig("desc"), longDesc}});
    std::vector<double> chad(12, 0.5);
    add("chad-56", IccHeader(), {{sig("chad"), sf32Tag(chad)}});
    return seeds;
}

inline bool iccDamagedSeed(const QString& name) {
    for (const char* damaged : {"count-zero", "tag-past-end", "mab-offset-outside", "mab-precision-3", "desc-count", "chad-56"})
        if (name == QLatin1String(damaged)) return true;
    return false;
}

} // namespace ZelvoTest
