// The channel port procedures: none is implemented; each ends the run.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

PI::OSErr glueReadPixels(PI::ChannelReadPort, const PI::PSScaling*, const PI::VRect*, const PI::PixelMemoryDesc*,
                         PI::VRect*) {
    throwNotImplemented("glueReadPixels");
}
PI::OSErr glueWriteBasePixels(PI::ChannelWritePort, const PI::VRect*, const PI::PixelMemoryDesc*) {
    throwNotImplemented("glueWriteBasePixels");
}
PI::OSErr glueReadPortForWritePort(PI::ChannelReadPort*, PI::ChannelWritePort) {
    throwNotImplemented("glueReadPortForWritePort");
}

PI::ChannelPortProcs channelPortProcs = {
    PI::ChannelPortProcs::Version, PI::ChannelPortProcs::Count, glueReadPixels, glueWriteBasePixels,
    glueReadPortForWritePort,
};

} // namespace

PI::ChannelPortProcs* glueChannelPortProcs() {
    return &channelPortProcs;
}

} // namespace Glue
} // namespace Zelvo
