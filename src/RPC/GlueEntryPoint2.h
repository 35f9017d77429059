#pragma once
// The worker loop: after the handshake with the master it reads one master
// message at a time, passes the host's filter selectors to the active entry
// point and answers with the results, until the master says stop, a one-shot
// call (about, finish, alien call) has been served, or the host is gone.
//
// GlueMachine records which selector is being served. Its top state owns the
// channel: entering it maps the channel and shakes hands, leaving it says
// goodbye to the master and closes the channel. Every exception that reaches
// the loop is shown in the alert and ends the process with status 15.
//
// Main thread only; no Qt event loop runs between messages.

#include "RPC/HostInterface.h"

#include <boost/mpl/list.hpp>
#include <boost/statechart/event.hpp>
#include <boost/statechart/simple_state.hpp>
#include <boost/statechart/state_machine.hpp>
#include <boost/statechart/termination.hpp>
#include <boost/statechart/transition.hpp>

#include <cstdint>

namespace Zelvo {
namespace Glue {

namespace sc = boost::statechart;

// ---- entry points -----------------------------------------------------------

// The host's filter selectors as the entry point receives them.
enum FilterSelector : std::int32_t {
    FilterSelectorAbout = 0,
    FilterSelectorParameters = 1,
    FilterSelectorPrepare = 2,
    FilterSelectorStart = 3,
    FilterSelectorContinue = 4,
    FilterSelectorFinish = 5,
};

// Result words of a selector.
enum FilterResult : std::int16_t {
    FilterResultDone = 0,
    FilterResultUserCanceled = -128,  // cancelled, closed without Apply, or failed
    FilterResultBadParameters = -30100,
};

// The shape of the host's filter entry: selector (16 bits widened), the host
// record (filter record, or the about record for selector 0), the plug-in's
// data value and the 16-bit result.
using EntryPoint = void (*)(std::int32_t selector, void* record, std::uint64_t* data, std::int16_t* result);

// The table M2S_Init chooses from. Slot 0 is the filter, filled by the
// program at start (empty until then); slot 1 logs "Error at this point" and
// ends the process at once.
constexpr int kEntryPointCount = 2;
void setEntryPoint(int index, EntryPoint entry);
EntryPoint entryPoint(int index);

// The entry the last handshake chose; null before.
EntryPoint activeEntryPoint();

// The block the automation entry point receives.
struct ActionParameters {
    std::int32_t playInfo;
    std::int32_t recordInfo;
    PI::PIDescriptorHandle descriptor;
};
struct AutomationMessage {
    std::uint32_t checkWord;  // 'SPCk'
    void* self;
    void* globals;
    PI::SPBasicSuite* basic;
    ActionParameters* actionParameters;  // null without parameters
};
constexpr std::uint32_t kAutomationCheckWord = 0x5350436B;  // 'SPCk'

// The program's automation entry point: it does nothing and answers 0.
PI::SPErr automationEntryPoint(const char* caller, const char* selector, AutomationMessage* message);

// ---- the state machine ------------------------------------------------------

struct Ev_About : sc::event<Ev_About> {
    static constexpr const char* kName = "Ev_About";
};
struct Ev_Parameters : sc::event<Ev_Parameters> {
    static constexpr const char* kName = "Ev_Parameters";
};
struct Ev_Prepare : sc::event<Ev_Prepare> {
    static constexpr const char* kName = "Ev_Prepare";
};
struct Ev_Start : sc::event<Ev_Start> {
    static constexpr const char* kName = "Ev_Start";
};
struct Ev_Continue : sc::event<Ev_Continue> {
    static constexpr const char* kName = "Ev_Continue";
};
struct Ev_Finish : sc::event<Ev_Finish> {
    static constexpr const char* kName = "Ev_Finish";
};
struct Ev_AlienCall : sc::event<Ev_AlienCall> {
    static constexpr const char* kName = "Ev_AlienCall";
};
struct Ev_Return : sc::event<Ev_Return> {
    static constexpr const char* kName = "Ev_Return";
};

struct State_Active;
struct State_Idle;
struct State_Entrypoint;
struct State_About;
struct State_Parameters;
struct State_Prepare;
struct State_Start;
struct State_Continue;
struct State_Finish;
struct State_AlienCall;

class GlueMachine : public sc::state_machine<GlueMachine, State_Active> {
public:
    // No state took the event: raises HostFailure::UnconsumedEvent.
    void unconsumed_event(const sc::event_base& event);
};

// Entry: maps the channel and shakes hands ("Error connecting to master"
// when that fails). Exit: disconnects and closes the channel.
struct State_Active : sc::simple_state<State_Active, GlueMachine, State_Idle> {
    State_Active();
    ~State_Active();
};

struct State_Idle : sc::simple_state<State_Idle, State_Active> {
    using reactions = boost::mpl::list<
        sc::transition<Ev_About, State_About>, sc::transition<Ev_Parameters, State_Parameters>,
        sc::transition<Ev_Prepare, State_Prepare>, sc::transition<Ev_Start, State_Start>,
        sc::transition<Ev_Continue, State_Continue>, sc::transition<Ev_Finish, State_Finish>,
        sc::transition<Ev_AlienCall, State_AlienCall>>;
};

// Groups the selector states; only entered through one of them.
struct State_Entrypoint : sc::simple_state<State_Entrypoint, State_Active, State_About> {};

// Selectors after which the host sends more.
struct State_Parameters : sc::simple_state<State_Parameters, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};
struct State_Prepare : sc::simple_state<State_Prepare, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};
struct State_Start : sc::simple_state<State_Start, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};
struct State_Continue : sc::simple_state<State_Continue, State_Entrypoint> {
    using reactions = sc::transition<Ev_Return, State_Idle>;
};

// One-shot calls: their return ends the machine (every state is left).
struct State_About : sc::simple_state<State_About, State_Entrypoint> {
    using reactions = sc::termination<Ev_Return>;
};
struct State_Finish : sc::simple_state<State_Finish, State_Entrypoint> {
    using reactions = sc::termination<Ev_Return>;
};
struct State_AlienCall : sc::simple_state<State_AlienCall, State_Entrypoint> {
    using reactions = sc::termination<Ev_Return>;
};

// Creates the machine for the channel at `path` and enters State_Active and
// State_Idle. An exception of the entry action passes to the caller; the
// machine is then left terminated.
void startGlueMachine(const char* path);

// The machine; null before start and after stop.
GlueMachine* glueMachine();

// Terminates the machine (leaving State_Active) and destroys it.
void stopGlueMachine();

// Whether there is no machine or it has terminated.
bool glueMachineEnded();

// The name of the machine's innermost state ("State_Idle", "State_Start",
// ...); empty when the machine has ended.
const char* glueMachineState();

// Logs "Slave: <event>" and lets the machine process the event.
void postGlueEventNamed(const sc::event_base& event, const char* name);
template <class Event>
void postGlueEvent() {
    postGlueEventNamed(Event(), Event::kName);
}

// ---- the loop -----------------------------------------------------------------

// Runs the whole exchange with the master over the mapped file at `path`.
// Returns 0 when it ends normally; failures end the process (status 1 when
// the host is found gone during an exchange, 15 for every exception).
int work_as_slave(const char* path);

// The handshake: waits at most kHandshakeWaitMs for M2S_Init, chooses the
// entry point by its index (0 or 1, and the slot must be filled) and answers
// S2M_Inited with the process id. False when any of that fails.
constexpr int kHandshakeWaitMs = 5000;
bool connectToMaster();

// Logs and posts the master's semaphore once.
void disconnectFromMaster();

// Serves one filter selector (1 to 5) whose packed record is in the channel.
void glueProcessSelector(int selector);
// Serves the about call.
void glueProcessAbout();
// Serves the automation call.
void glueProcessAutomation();

// Called while an exception is being handled: shows it in the alert, closes
// the channel and ends the process with status 15.
[[noreturn]] void slave_exception_handler();

// Exit status of the process after an exception in the loop.
constexpr int kExceptionExitStatus = 15;

} // namespace Glue
} // namespace Zelvo
