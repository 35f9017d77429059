/*
 * Keeps one atomic function pointer per panel kind; registration stores it and panel creation
 * loads and calls it.
 */
#include "document/PanelMakers.h"

#include <array>
#include <atomic>

namespace Zelvo {
namespace Document {

namespace {

std::array<std::atomic<PanelMaker>, static_cast<std::size_t>(PanelKind::kCount)> g_makers{};

} // namespace

void RegisterPanelMaker(PanelKind kind, PanelMaker maker) {
    const auto index = static_cast<std::size_t>(kind);
    if (index < g_makers.size())
        g_makers[index].store(maker, std::memory_order_release);
}

BaseAutomationUI* MakePanel(PanelKind kind, Scriptable* object, Layer* owner) {
    const auto index = static_cast<std::size_t>(kind);
    if (index >= g_makers.size() || !object)
        return nullptr;
    // Loaded once into a local, so a maker cleared by another thread between the test and the call
    // cannot cause a null call.
    const PanelMaker maker = g_makers[index].load(std::memory_order_acquire);
    return maker ? maker(object, owner) : nullptr;
}

} // namespace Document
} // namespace Zelvo
