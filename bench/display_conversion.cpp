// Display conversion of pyramid levels into texels: ConvertTile of a 128 x 128
// tile and of a whole 4096 x 4096 level for every colour model in 8-bit,
// 16-bit and float samples, in its modes (0 direct, 1 cached transform, 2
// transformed palette), each beside a memcpy of the texel bytes and beside
// tGetData of the same rectangle in the level's own layout; and the vertex
// groups of a 4096 x 4096 selection of about 10,000 islands at 100 % and 25 %.
//
// The conversions run on the CPU: no display is needed. Mode 1 starts every
// round from a stale cache, so that the transform is paid each time.

#include "BenchSupport.h"

#include "view/viewport/SelectionOutline.h"
#include "view/viewport/TextureGrid.h"

#include "cmm/Managers.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PyramidTransfer.h"

#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
namespace DS = Zelvo::DataStorage;
using IRect = Zelvo::Detail::RectT<int>;

namespace {

constexpr int kLevelSide = 4096;
constexpr int kTile = 128;

struct Case {
    std::string name;
    std::vector<DS::ChannelId> ids;
    DS::ChannelType type;
    std::uint32_t mask;      // shown colour channels
    const char* monitor;     // profile name of the monitor
    bool palette;
};

const char* kSwapped = "/usr/share/color/icc/colord/SwappedRedAndGreen.icc";

// The pyramid of the case running now; the previous one is freed first.
struct Source {
    std::string name;
    std::unique_ptr<DS::DataPyramid> pyramid;
    DS::PixelFormat format;
};

Source& sourceOf(const Case& c) {
    static Source current;
    if (current.name == c.name && current.pyramid)
        return current;
    current.pyramid.reset();
    current.name = c.name;
    DS::PixelFormat format;
    for (DS::ChannelId id : c.ids)
        format.append(id, c.type);
    current.format = format;
    DS::PixelPlane plane(format, QSize(kLevelSide, kLevelSide));
    const std::size_t count = std::size_t(kLevelSide) * kLevelSide * std::size_t(format.count());
    {
        ZelvoBench::Block pixels = ZelvoBench::allocate(count * std::size_t(DS::elementSize(c.type)));
        ZelvoBench::fillVaried(pixels.get(), c.type, count);
        DS::tSetData(plane, plane.rect(), pixels.get(), 0, format);
    }
    if (c.palette) {
        std::vector<DS::DataPalette::Color> colours(256);
        for (unsigned i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | (i * 0x010307u & 0xFFFFFFu);
        plane.setPalette(DS::DataPalette::ptr_t(new DS::DataPalette(colours.data(), 256)));
    }
    current.pyramid = std::make_unique<DS::DataPyramid>(plane);
    current.pyramid->setProfile(DS::cManagerCMM_Profile::Instance()->GetProfile(
        c.ids.front() == DS::kChannelCyan ? "*CMYK" : (c.ids.front() == DS::kChannelL ? "*Lab" : "*sRGB")));
    return current;
}

void BM_Convert(benchmark::State& state, const Case& c, bool wholeLevel, bool againstGetData) {
    Source& source = sourceOf(c);
    const auto monitor = DS::cManagerCMM_Profile::Instance()->GetProfile(c.monitor);
    cTextureGrid::sCacheEntry entry(source.pyramid.get(), c.mask, monitor);
    const IRect rect = wholeLevel ? IRect(0, 0, kLevelSide, kLevelSide) : IRect(1024, 1024, 1024 + kTile, 1024 + kTile);
    const std::uint32_t bytes = TextureFormatBytes(entry.TextureFormat());
    const std::size_t texelBytes = std::size_t(rect.width()) * std::size_t(rect.height()) * bytes;
    ZelvoBench::Block texels = ZelvoBench::allocate(texelBytes);
    std::uint32_t generation = 1;
    auto prepare = [&] {
        if (entry.Mode() == cTextureGrid::kModeCached)
            entry.Setup(++generation, c.mask, monitor);
    };
    auto op = [&] { entry.ConvertTile(0, rect, texels.get(), std::uint32_t(rect.width()) * bytes); };
    const std::string label = c.name + " m" + std::to_string(entry.Mode()) + (wholeLevel ? " level" : " tile");
    if (!againstGetData) {
        ZelvoBench::timeAgainstMemcpy(state, label, texelBytes, prepare, op);
        return;
    }
    const std::size_t sourceBytes = std::size_t(rect.width()) * std::size_t(rect.height()) * source.format.pixelSize();
    ZelvoBench::Block read = ZelvoBench::allocate(sourceBytes);
    ZelvoBench::timeAgainstBaseline(state, label + " /get", "tGetData", "x_tGetData", prepare, op, [&] {
        DS::tGetData(source.pyramid->level(0), rect, read.get(), std::uint32_t(rect.width()) * source.format.pixelSize(),
                     source.format);
    });
}

// About 10,000 round islands of radius 9 on a 4096 x 4096 selection.
struct OutlineSource {
    cSelectionOutline outline;
    std::size_t pointBytes = 0;
    OutlineSource() {
        DS::DataChannel mask(kLevelSide, kLevelSide, DS::kTypeU8);
        std::vector<unsigned char> row(kLevelSide);
        for (int y = 0; y < kLevelSide; ++y) {
            for (int x = 0; x < kLevelSide; ++x) {
                const int cx = (x / 41) * 41 + 20, cy = (y / 41) * 41 + 20;
                const int dx = x - cx, dy = y - cy;
                row[std::size_t(x)] = dx * dx + dy * dy <= 81 && (x / 41) < 100 && (y / 41) < 100 ? 255 : 0;
            }
            DS::setData(mask, IRect(0, y, kLevelSide, y + 1), row.data(), kLevelSide);
        }
        outline.RebuildFromPlane(DS::PixelPlane(mask, DS::kChannelSelection));
        pointBytes = outline.FullPoints().size() * sizeof(DS::OutlinePoint);
    }
};

void BM_OutlineGeometry(benchmark::State& state, double scale) {
    static OutlineSource source;
    const Zelvo::DAffineTransform view = Zelvo::DAffineTransform::fromEntries(scale, 0, 0, 0, scale, 0, 0, 0, 1);
    const Zelvo::DAffineTransform other = Zelvo::DAffineTransform::fromEntries(scale, 0, 0, 0, scale, 0, 1, 0, 1);
    const IRect clip(0, 0, kLevelSide, kLevelSide);
    bool flip = false;
    ZelvoBench::timeAgainstMemcpy(state, scale == 1.0 ? "outline 100%" : "outline 25%", source.pointBytes, [] {},
                                  [&] {
                                      flip = !flip;
                                      source.outline.UpdateGeometry(clip, flip ? view : other);
                                  });
    state.counters["chains"] = double(source.outline.Chains().size());
}

} // namespace

int main(int argc, char** argv) {
    Q_INIT_RESOURCE(zelvolib);
    const std::uint32_t all = DS::kColorChannelsMask;
    std::vector<Case> cases;
    const std::pair<DS::ChannelType, const char*> types[] = {{DS::kTypeU8, "u8"}, {DS::kTypeU16, "u16"},
                                                             {DS::kTypeF32, "f32"}};
    for (const auto& t : types) {
        const std::string s = t.second;
        cases.push_back({"Gray " + s, {1}, t.first, all, "*sRGB", false});
        cases.push_back({"RGB " + s, {2, 3, 4}, t.first, all, "*sRGB", false});
        cases.push_back({"RGB " + s + " swapped", {2, 3, 4}, t.first, all, kSwapped, false});
        cases.push_back({"CMYK " + s, {5, 6, 7, 8}, t.first, all, "*sRGB", false});
        cases.push_back({"CMYK " + s + " ink", {5, 6, 7, 8}, t.first, 1u << DS::kChannelBlack, "*sRGB", false});
        cases.push_back({"Lab " + s, {9, 10, 11}, t.first, all, "*sRGB", false});
    }
    cases.push_back({"Indexed u8", {12}, DS::kTypeU8, all, kSwapped, true});
    static std::vector<Case> kept = cases;
    for (const Case& c : kept)
        for (bool level : {false, true})
            for (bool get : {false, true})
                benchmark::RegisterBenchmark((c.name + (level ? "/level" : "/tile") + (get ? "/tGetData" : "/memcpy")).c_str(),
                                             [&c, level, get](benchmark::State& s) { BM_Convert(s, c, level, get); })
                    ->UseManualTime()
                    ->Iterations(1);
    benchmark::RegisterBenchmark("Outline/100%", [](benchmark::State& s) { BM_OutlineGeometry(s, 1.0); })
        ->UseManualTime();
    benchmark::RegisterBenchmark("Outline/25%", [](benchmark::State& s) { BM_OutlineGeometry(s, 0.25); })
        ->UseManualTime();
    return ZelvoBench::runBenchmarks(argc, argv, "conversion", "memcpy of the texel bytes, or tGetData");
}
