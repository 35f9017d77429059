// The built-in "*CMYK" profile is read from the embedded resources, which the
// application object registers in the product; the filter tests run without
// one, so the bundle is registered once when the test program starts.

#include <QtGlobal>

static int registerEmbeddedResources() {
    Q_INIT_RESOURCE(zelvolib);
    return 0;
}

static const int kEmbeddedResources = registerEmbeddedResources();
