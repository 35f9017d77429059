// The host's scripting parameters: an INFO text as the master makes it of the
// descriptor, applied to a default block. Every field set lands within its
// range, and the block then passes the checks of any block.

#include "BlockChecks.h"
#include "FuzzSupport.h"

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    boost::property_tree::ptree tree;
    if (!Zelvo::Glue::readParametersText(reinterpret_cast<const char*>(data), size, tree))
        return 0;
    Zelvo::HostParams block;
    Zelvo::Glue::blockFromTree(block, tree);
    // Read values are clamped into the options' ranges: already normalised.
    using namespace Zelvo::Document::Filters;
    const FastVxlParams f = normalised(block.fastOptions);
    if (std::memcmp(&block.fastOptions, &f, sizeof f) != 0)
        Zelvo::Fuzz::fail("a read mode-2 value outside its range");
    const LaplaceParams l = normalised(block.laplace);
    if (std::memcmp(&block.laplace, &l, sizeof l) != 0)
        Zelvo::Fuzz::fail("a read mode-1 value outside its range");
    Zelvo::Fuzz::checkBlock(block);
    return 0;
}
