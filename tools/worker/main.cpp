// The worker process: the filter in slot 0 of the loop's entry table, then
// the process entry with the three arguments of the host-side module.

#include "RPC/GlueEntryPoint2.h"
#include "RPC/ProcessEntry.h"
#include "plugin/EntryPoint.h"

int main(int argc, char** argv) {
    Zelvo::Glue::setEntryPoint(0, Zelvo::slave_ENTRYPOINT);
    return Zelvo::workerMain(argc, argv);
}
