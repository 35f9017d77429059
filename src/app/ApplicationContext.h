#pragma once
// What the layers below the interface use of the running application object,
// without the widget toolkit it is built on: the user settings by group name,
// the interface language, and whether modal boxes may be shown. The
// application object registers itself for its lifetime; without one,
// current() is null.

#include "app/Settings.h"

#include <QString>

namespace Zelvo {

class ApplicationContext {
public:
    virtual ~ApplicationContext() = default;

    // A writable view of the user settings for the named group (the empty
    // name: their root).
    virtual SettingsGroupRW settingsGroup(const QString& name) = 0;
    // The adapter over the user settings that every settings view works on.
    virtual ISettings* settings() = 0;
    // The code of the interface language ("en", "de", ...).
    virtual QString interfaceLanguage() const = 0;

    // The registered application, null when none runs. Any thread.
    static ApplicationContext* current();
    // Whether modal boxes must not be shown (ZELVO_NONINTERACTIVE set to
    // anything but "0").
    static bool nonInteractive();

protected:
    // The application object, at the start of its life and (with null) at
    // the start of its end.
    static void setCurrent(ApplicationContext* context);
};

} // namespace Zelvo
