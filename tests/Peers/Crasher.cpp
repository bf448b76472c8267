// A program that dies as a crashing Quellio would: "peer-Crasher FOLDER fault" by a bad memory access, "peer-Crasher
// FOLDER throw" by an exception that nobody catches. Its crash record goes into FOLDER.

#include <stdexcept>
#include <string_view>

#include "TovrelPlatform/Diagnostics/DiagnosticPayloadService.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    quellio::DiagnosticPayloadService::shared().subscribe(argv[1], [](const std::vector<quellio::Bytes>&) {});
    if (std::string_view(argv[2]) == "throw") throw std::out_of_range("no clip at this position");
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
    return 0;
}
