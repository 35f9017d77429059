// The worker loop, its state machine and the handshake with the master.

#include "RPC/GlueEntryPoint2.h"

#include "RPC/GlueInternal.h"
#include "RPC/GlueLoopRecords.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace Zelvo {
namespace Glue {

using namespace RPC;

namespace {

// Where the worker loop's own "Error at this point" lines say they are.
constexpr const char* kLoopUnit = "RPC/GlueEntryPoint2";

// The second slot: a master that chose it must never call the filter.
void abortEntryPoint(std::int32_t, void*, std::uint64_t*, std::int16_t*) {
    rpcLog("Error at this point: %s, %d\n", kLoopUnit, 16);
    std::fflush(nullptr);
    std::abort();
}

EntryPoint g_entryPoints[kEntryPointCount] = {nullptr, abortEntryPoint};
EntryPoint g_active = nullptr;

std::unique_ptr<GlueMachine> g_machine;
// The mapped file's path, only while the machine starts.
const char* g_path = nullptr;

std::string demangledName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status != 0 || !name)
        return type.name();
    std::string text(name);
    std::free(name);
    return text;
}

// A text field of a master record, cut at its end when the master left no
// terminating zero.
template <std::size_t N>
std::string fieldText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

} // namespace

// ---- entry points -------------------------------------------------------------

void setEntryPoint(int index, EntryPoint entry) {
    if (index >= 0 && index < kEntryPointCount)
        g_entryPoints[index] = entry;
}

EntryPoint entryPoint(int index) {
    return index >= 0 && index < kEntryPointCount ? g_entryPoints[index] : nullptr;
}

EntryPoint activeEntryPoint() {
    return g_active;
}

PI::SPErr automationEntryPoint(const char*, const char*, AutomationMessage*) {
    return 0;
}

// ---- the state machine ----------------------------------------------------------

void GlueMachine::unconsumed_event(const sc::event_base&) {
    raiseHostFailure(HostFailure::UnconsumedEvent);
}

State_Active::State_Active() {
    rpcLog("Slave: State_Active - 1\n");
    RpcSlaveBroker::initBroker(g_path);
    if (!connectToMaster())
        raiseHostFailure(HostFailure::ConnectingToMasterFailed);
    rpcLog("Slave: State_Active - 2\n");
}

State_Active::~State_Active() {
    rpcLog("Slave: ~State_Active - 1\n");
    disconnectFromMaster();
    rpcLog("Slave: ~State_Active - 2\n");
    RpcSlaveBroker::doneBroker();
}

void startGlueMachine(const char* path) {
    // The path is only for State_Active's entry; it is forgotten however
    // that ends, and an exception goes on to the caller.
    struct ForgetPath {
        ~ForgetPath() { g_path = nullptr; }
    } forget;
    g_path = path;
    g_machine = std::make_unique<GlueMachine>();
    g_machine->initiate();
}

GlueMachine* glueMachine() {
    return g_machine.get();
}

void stopGlueMachine() {
    if (!g_machine)
        return;
    g_machine->terminate();
    g_machine.reset();
}

bool glueMachineEnded() {
    return !g_machine || g_machine->terminated();
}

const char* glueMachineState() {
    if (glueMachineEnded())
        return "";
    const GlueMachine& m = *g_machine;
    if (m.state_cast<const State_About*>())
        return "State_About";
    if (m.state_cast<const State_Parameters*>())
        return "State_Parameters";
    if (m.state_cast<const State_Prepare*>())
        return "State_Prepare";
    if (m.state_cast<const State_Start*>())
        return "State_Start";
    if (m.state_cast<const State_Continue*>())
        return "State_Continue";
    if (m.state_cast<const State_Finish*>())
        return "State_Finish";
    if (m.state_cast<const State_AlienCall*>())
        return "State_AlienCall";
    if (m.state_cast<const State_Idle*>())
        return "State_Idle";
    return "State_Active";
}

void postGlueEventNamed(const sc::event_base& event, const char* name) {
    rpcLog("Slave: %s\n", name);
    if (!g_machine)
        raiseHostFailure(HostFailure::UnconsumedEvent);
    g_machine->process_event(event);
}

// ---- handshake ------------------------------------------------------------------

bool connectToMaster() {
    const RpcMsgPad* pad = RpcSlaveBroker::pad();
    rpcLog("connectToMaster()... broken_system: %d flag_master: %d flag_slave: %d\n", int(padLoad(pad->broken_system)),
           int(padLoad(pad->flag_master)), int(padLoad(pad->flag_slave)));
    if (!RpcSlaveBroker::slave_wait(kHandshakeWaitMs)) {
        rpcLog("connectToMaster()... slave_wait() failed, broken_system: %d flag_master: %d flag_slave: %d\n",
               int(padLoad(pad->broken_system)), int(padLoad(pad->flag_master)), int(padLoad(pad->flag_slave)));
        return false;
    }
    rpcLog("slave_wait() passed\n");
    const std::uint32_t code = RpcSlaveBroker::message_code();
    if (code != M2S_Init) {
        rpcLog("message_code() == %d, expected %d [M2S_Init]\n", int(code), int(M2S_Init));
        return false;
    }
    rpcLog("received M2S_Init [%d], %d bytes\n", int(code), int(RpcSlaveBroker::data_size()));
    InitMsg init = makeRecord<InitMsg>();
    RpcSlaveBroker::receive_msg(init);
    // The table has two slots; any other index, or a slot the program did
    // not fill, leaves nothing to call.
    const EntryPoint chosen = entryPoint(init.entryPoint);
    if (!chosen) {
        rpcLog("no entry point # %d\n", int(init.entryPoint));
        return false;
    }
    g_active = chosen;
    rpcLog("selected EP # %d\n", int(init.entryPoint));

    InitedMsg inited = makeRecord<InitedMsg>();
    inited.pid = static_cast<std::int32_t>(::getpid());
    RpcSlaveBroker::send_msg(S2M_Inited, inited);
    rpcLog("'S2M_Inited' message sent\n");
    rpcLog("connectToMaster() : OK\n");
    return true;
}

void disconnectFromMaster() {
    rpcLog("Glue: disconnectFromMaster()\n");
    RpcSlaveBroker::post_master();
}

// ---- serving the master's calls -------------------------------------------------------

void glueProcessSelector(int selector) {
    rpcLog("glueProcessSelector( %d )\n", selector);
    PackedFilterRecord packed = makeRecord<PackedFilterRecord>();
    RpcSlaveBroker::receive_msg(packed);
    initFilterRecord(packed);

    if (selector == FilterSelectorContinue) {
        rpcLog("... sync (load) data\n");
        syncRectsLoad();
    }

    rpcLog("calling active_entrypoint ...\n");
    g_active(selector, &workerFilterRecord(), &selectorData(), &selectorResult());
    rpcLog("... return from active_entrypoint\n");
    // The entry leaves no current record behind; the flush and the answer
    // work on the loop's record.
    setCurrentFilterRecord(&workerFilterRecord());

    if (selector == FilterSelectorStart || selector == FilterSelectorContinue) {
        rpcLog("... sync (save) data\n");
        if (!saveOutRectData(true)) {
            rpcAlert("syncRectSave failed");
            // The host must not take a run whose last pixels never arrived
            // for a success.
            selectorResult() = FilterResultUserCanceled;
        }
        if (selector == FilterSelectorStart) {
            if (const boost::property_tree::ptree* pending = pendingWriteParameters())
                write_parameters_to_host(*pending);
            releaseDescriptorCache();
        }
    }

    FilterReturnMsg reply = makeRecord<FilterReturnMsg>();
    reply.data = selectorData();
    reply.result = selectorResult();
    storeRecordChanges(reply);
    rpcLog("glueProcessSelector(%d), reply.result = %d reply.data = %d\n", selector, int(reply.result),
           int(reply.data));
    RpcSlaveBroker::send_msg(S2M_Return, reply);
}

void glueProcessAbout() {
    PI::AboutRecord about;
    initAboutRecord(about);
    AboutMsg msg = makeRecord<AboutMsg>();
    RpcSlaveBroker::receive_msg(msg);
    selectorData() = msg.data;
    selectorResult() = msg.result;
    about.plugInRef = glueAddressToPointer<void*>(msg.plugInRef);

    g_active(FilterSelectorAbout, &about, &selectorData(), &selectorResult());

    AboutReturnMsg reply = makeRecord<AboutReturnMsg>();
    reply.data = selectorData();
    reply.result = selectorResult();
    RpcSlaveBroker::send_msg(S2M_Return, reply);
}

void glueProcessAutomation() {
    rpcLog("glueProcessAutmation\n");
    const std::uint32_t code = RpcSlaveBroker::message_code();
    if (code != M2S_Automation)
        rpcAlert("***glueProcessAutomation: wrong message(%d)***\n", int(code));
    AutomationMsg msg = makeRecord<AutomationMsg>();
    RpcSlaveBroker::receive_msg(msg);

    ActionParameters parameters{};
    AutomationMessage block{};
    block.checkWord = kAutomationCheckWord;
    block.self = glueAddressToPointer<void*>(msg.self);
    block.globals = glueAddressToPointer<void*>(msg.globals);
    block.basic = glueBasicSuite();
    if (msg.hasParameters) {
        parameters.playInfo = msg.playOptions;
        parameters.recordInfo = msg.recordOptions;
        parameters.descriptor = glueAddressToPointer<PI::PIDescriptorHandle>(msg.descriptor);
        block.actionParameters = &parameters;
    }
    rpcLog("glueProcessAutomation:\n\t self:    %p (0x%lX)\n\t gloabls: %p (0x%lX)\n", block.self,
           static_cast<unsigned long>(msg.self), block.globals, static_cast<unsigned long>(msg.globals));

    const std::string caller = fieldText(msg.caller);
    const std::string selector = fieldText(msg.selector);
    const PI::SPErr result = automationEntryPoint(caller.c_str(), selector.c_str(), &block);

    AutomationReturnMsg reply = makeRecord<AutomationReturnMsg>();
    if (block.actionParameters) {
        reply.descriptor = gluePointerToAddress(block.actionParameters->descriptor);
        reply.hasParameters = 1;
        reply.recordOptions = block.actionParameters->recordInfo;
    }
    reply.result = result;
    RpcSlaveBroker::send_msg(S2M_AutomationReturn, reply);
}

// ---- the loop -------------------------------------------------------------------------

int work_as_slave(const char* path) {
    try {
        rpcLog("work_as_slave, parent pid = %d\n", int(RpcSlaveBroker::hostId()));
        startGlueMachine(path);
        for (;;) {
            const bool ended = glueMachineEnded();
            const bool hostGone = !RpcSlaveBroker::is_host_alive();
            if (ended || hostGone) {
                if (hostGone)
                    rpcLog("work_as_slave: host is not running (dead?)\n");
                if (ended)
                    rpcLog("work_as_slave: machine terminated\n");
                if (ended)
                    g_machine.reset();
                else
                    // Nobody is left to say goodbye to: the machine is
                    // abandoned with the channel as it is.
                    (void)g_machine.release();
                return 0;
            }

            const std::uint32_t code = RpcSlaveBroker::message_code();
            rpcLog("message_code() = %d\n", int(code));
            switch (code) {
            case M2S_Stop:
                stopGlueMachine();
                break;
            case M2S_About:
                postGlueEvent<Ev_About>();
                glueProcessAbout();
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Parameters:
                postGlueEvent<Ev_Parameters>();
                glueProcessSelector(FilterSelectorParameters);
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Prepare:
                postGlueEvent<Ev_Prepare>();
                glueProcessSelector(FilterSelectorPrepare);
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Start:
                postGlueEvent<Ev_Start>();
                glueProcessSelector(FilterSelectorStart);
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Continue:
                postGlueEvent<Ev_Continue>();
                glueProcessSelector(FilterSelectorContinue);
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Finish:
                postGlueEvent<Ev_Finish>();
                glueProcessSelector(FilterSelectorFinish);
                postGlueEvent<Ev_Return>();
                break;
            case M2S_Automation:
                postGlueEvent<Ev_Start>();
                glueProcessAutomation();
                postGlueEvent<Ev_Return>();
                break;
            case M2S_AlienCall:
                postGlueEvent<Ev_AlienCall>();
                postGlueEvent<Ev_Return>();
                break;
            default:
                raiseHostFailure(HostFailure::UnexpectedMessageId, int(code));
            }
        }
    } catch (...) {
        slave_exception_handler();
    }
}

void slave_exception_handler() {
    try {
        throw;
    } catch (const std::exception& e) {
        rpcAlert("std::exception %s: %s\n", demangledName(typeid(e)).c_str(), e.what());
    } catch (const char* text) {
        rpcAlert("exception: %s", text ? text : "");
    } catch (...) {
        rpcAlert("Unknown Exception raised");
    }
    rpcLog("[HostEmu] slave_exception_handler\n");
    disconnectFromMaster();
    RpcSlaveBroker::doneBroker();
    std::fflush(nullptr);
    ::_exit(kExceptionExitStatus);
}

} // namespace Glue
} // namespace Zelvo
