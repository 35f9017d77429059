#pragma once
// The first state of a document, made from the image the host handed over:
// the image's colour format and size, one layer holding the image and the
// standard metadata in "/STD" (author, rights notice, creation date,
// resolution).

#include "document/DocumentData.h"
#include "pixel/PixelPlane.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace Zelvo {

class ISettings;

namespace Document {

// The documents a workspace takes: entries and the current index (negative:
// the last entry).
struct DocumentList {
    struct Entry {
        DocumentData::ptr_t document;
        QString name;
    };
    std::vector<Entry> entries;
    int current = -1;
};

// Where the document takes its defaults from: the settings (null: the
// application's user settings, or the defaults without an application) and
// the user's full name.
struct DocumentDefaults {
    ISettings* settings = nullptr;
    std::function<QString()> userName;
};

// Fills the list with one new document and answers its layer: a shapes layer
// for kind 5, a raster layer sharing the image otherwise (kind 1 also gets
// an opaque Alpha channel when the image has none). A resolution of 0 or
// less is read from "Units/ScreenResolution" (72).
Layer* CreateDocumentFromImage(DocumentList& list, int kind, DataStorage::PixelPlane::ptr_t& image,
                               const QImage& thumbnail, int resolution);
Layer* CreateDocumentFromImage(DocumentList& list, int kind, DataStorage::PixelPlane::ptr_t& image,
                               const QImage& thumbnail, int resolution, const DocumentDefaults& defaults);

} // namespace Document
} // namespace Zelvo
