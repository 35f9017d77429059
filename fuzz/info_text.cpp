// The reader of the scripting INFO text that the master makes of the host's
// descriptor, on hostile text; the items of a tree that reads are taken
// apart as the descriptor procedures do (key and type codes, values).

#include "RPC/GlueAPI.h"
#include "RPC/RpcLog.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::property_tree::ptree tree;
    if (!Zelvo::Glue::readParametersText(reinterpret_cast<const char*>(data), size, tree))
        return 0;
    for (const auto& item : tree) {
        Zelvo::RPC::code_from_string(item.second.get<std::string>("n", std::string()));
        Zelvo::RPC::code_from_string(item.second.get<std::string>("t", std::string()));
        item.second.get_optional<int>("v");
        item.second.get_optional<double>("v");
        item.second.get_optional<int>("f");
    }
    return 0;
}
