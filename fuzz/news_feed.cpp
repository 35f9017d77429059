// The news feed reader on hostile documents, and the items it gives laid
// out and painted as the list shows them: a title or description that
// names a file, a device or a pipe must open nothing, and the reader keeps
// to its bound of items.

#include "FuzzSupport.h"
#include "plugin/mainwindow/NewsFeed.h"
#include "plugin/mainwindow/NewsWidgets.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication* g_app = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Zelvo::Fuzz::quietQt();
    g_app = new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), int(size));
    const Zelvo::GUI::NewsItems items = Zelvo::GUI::parseNewsFeed(document);
    if (items.size() > Zelvo::GUI::kMaxNewsItems)
        std::abort();
    // The newest few, painted as the list paints them.
    int shown = 0;
    for (auto it = items.rbegin(); it != items.rend() && shown < 3; ++it, ++shown) {
        if (!it->second)
            std::abort();
        Zelvo::GUI::NewsItem item(it->second, nullptr);
        item.resize(320, 240);
        item.grab();
    }
    return 0;
}
