#pragma once
// Named storage locations: for each kind of file the ordered list of folders
// in which it is searched; writers take the first folder of the list.
//
// The folders follow the maker's layout (per-user and machine-wide
// application data of "ZELVO", log folders, presets, caches) on top of a few
// base folders, each of which the environment can override:
//   home                 HOME, else the user database entry of the current user
//   installed data       ZELVO_INSTALLED_DATA_DIR, else the folder of the executable
//   user data base       XDG_DATA_HOME (absolute), else home/.local/share
//   system data base     ZELVO_SYSTEM_DATA_DIR, else /usr/local/share
//   shared base          ZELVO_SHARED_DIR, else /var/lib
// Home and installed data are worked out once per process; the other bases
// are read on every call.

#include <QString>
#include <QStringList>

namespace Zelvo {
namespace Locations {

enum Kind : int {
    InstalledData = 0,
    UserData = 1,
    CommonData = 2,
    CommonDoc = 3,
    Log = 4,
    Binaries = 6,
    Help = 7,
    Config = 8,
    NN = 9,
    Cache = 10,
    Textures = 11,
    Presets = 12,
    UserPresets = 13,
    ZelvoPresets = 14,
    FramePacks = 15,
    ZelvoActions = 16,
    UserActions = 17,
    Plugins = 18,
};

// The kind's name as the program spells it ("InstalledData", "Log", ...);
// empty for a number that names no kind.
QString kindName(Kind kind);

// The folders of a kind, in search order. Throws std::runtime_error
// "Locations::dirs(<name>): unhandled value" for a number that names no kind.
QStringList dirs(Kind kind);

// The first folder of the kind, created with its missing parents when needed
// (and returned even when that fails). Throws std::logic_error for the
// read-only kinds InstalledData and Binaries.
QString writable(Kind kind);

// The first joined path, in folder order, that exists; empty when none does.
QString find(Kind kind, const QString& fileName);
// As find; when nothing exists, the name joined to the kind's first folder.
QString findOrFirst(Kind kind, const QString& fileName);

// dir + separator + name; an empty dir gives the name, a dir ending in '/'
// gets no second separator.
QString joinPath(const QString& dir, const QString& name);
// Creates the folder with every missing parent when nothing exists at path;
// returns path.
QString ensureDir(const QString& path);

QString homeDir();
QString installedDataDir();
QString userDataBaseDir();
QString systemDataBaseDir();
QString sharedBaseDir();
// user data base / "ZELVO" / product name
QString userAppSupportDir();
// system data base / "ZELVO" / product name
QString commonAppSupportDir();

namespace Detail {
// The home folder worked out now, without the per-process cache.
QString lookupHomeDir();
} // namespace Detail

} // namespace Locations
} // namespace Zelvo
