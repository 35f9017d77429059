#pragma once
// The style tests' picture bundle (tests/support/stylebundle): uniquely named
// image sets in the real style folders, so that every fallback between
// folders is hit by a name no shipped picture uses, and the folder
// ":/Styles/TestKit/" of a style made for the tests (full, bare, broken and
// PNG icon sets, a standard icon, an indexed handle image), plus cursors.
// A test program that includes this header lists
// tests/support/stylebundle/styletestbundle.qrc among its sources.

#include <QtGlobal>

inline void registerStyleTestBundle() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(styletestbundle);
        return true;
    }();
    Q_UNUSED(registered)
}
