#include "Quellio/UpdaterAdapter.h"
#include "TovrelUI/Shell/TovrelAppRunner.h"

int main(int argc, char** argv) {
    return quellio::TovrelAppRunner::main(argc, argv, quellio::UpdaterAdapter::platformForThisProcess());
}
