/*
 * Makes one process memory call before anything else in `main`, then runs the app with an optional
 * updater platform.
 */
#include "Quellio/UpdaterAdapter.h"
#include "TovrelPlatform/Memory/ProcessMemory.h"
#include "TovrelUI/Shell/TovrelAppRunner.h"

int main(int argc, char** argv) {
    quellio::processMemory::returnLargeBlocksWhenFreed();
    return quellio::TovrelAppRunner::main(argc, argv, quellio::UpdaterAdapter::platformForThisProcess());
}
