// vexlor-host's reader of --params files on hostile text, alone and with
// --mode and --set (which make the host write the tree again). A text the
// host takes goes to the worker: the worker's reader must take it too, and
// the text the host writes stays within its bound.

#include "FuzzSupport.h"

#include "RPC/GlueAPI.h"
#include "host/HostMain.h"
#include "host/HostOptions.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMaxScriptBytes = 4u << 20;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "vexlor_host_params: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the options after the file, the rest is the file.
    using namespace Zelvo::VexlorHost;
    const unsigned choice = data[0];
    HostOptions options;
    if (choice & 3)
        options.mode = static_cast<int>(choice & 3);
    if (choice & 4)
        options.settings.push_back({"sFvR", "20"});
    if (choice & 8)
        options.settings.push_back({"sHOp", "30;1/2/3"});
    const std::string info(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ScriptText script = scriptTextFrom(&info, "params.info", options);
    if (!script.ok) {
        if (script.error.empty() || script.error.find('\n') != std::string::npos)
            fail("a refusal is not one line");
        return 0;
    }
    if (!script.present)
        fail("a text read is not handed on");
    if (script.text.size() > kMaxScriptBytes)
        fail("the text for the worker is larger than its bound");
    boost::property_tree::ptree tree;
    if (!script.text.empty() && !Zelvo::Glue::readParametersText(script.text.data(), script.text.size(), tree))
        fail("the host hands on a text the worker refuses");
    return 0;
}
