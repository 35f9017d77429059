#pragma once
// The platform application object of the process. The process entry creates
// it first of all (sharedApplication). On this platform there is no native
// application class to extend; what remains of it is the one service the
// program adds there: a caller may ask to be told about the next release of
// the left mouse button instead of having that event dispatched.
//
// Used on the main thread only.

namespace Zelvo {

class NSZelvoApplication {
public:
    using Callback = void (*)(void* context);

    enum class EventType { LeftMouseUp, Other };

    // The one object of the process, created on first use.
    static NSZelvoApplication* sharedApplication();

    // Starts the application's run: forgets any pending catch. There is no
    // native event loop here, so it returns at once.
    void run();

    // Arms the catch: the next left-button release calls callback(context)
    // instead of being dispatched.
    void catchMouseRelease(Callback callback, void* context);
    bool isCatchingMouseRelease() const { return m_catchMouseRelease; }

    // Offers an event. Returns true when it was caught (the callback ran and
    // the catch is disarmed); false when it goes on to normal dispatch.
    bool sendEvent(EventType type);

private:
    NSZelvoApplication() = default;

    bool m_catchMouseRelease = false;
    Callback m_callback = nullptr;
    void* m_userData = nullptr;
};

} // namespace Zelvo
