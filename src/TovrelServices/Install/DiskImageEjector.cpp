#include "TovrelServices/Install/DiskImageEjector.h"

#include <QProcess>

#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::DiskImageEjector {
namespace {

constexpr char kScript[] =
    R"sh(i=0; while kill -0 "$1" 2>/dev/null && [ $i -lt 100 ]; do i=$((i+1)); sleep 0.3; done; )sh"
    R"sh(device=$(findmnt --noheadings --output SOURCE --mountpoint "$2") && )sh"
    R"sh(udisksctl unmount -b "$device" && udisksctl loop-delete -b "$device")sh";

}  // namespace

std::vector<std::string> arguments(std::int32_t waitingFor, const std::filesystem::path& volume) {
    return {"-c", kScript, "sh", std::to_string(waitingFor), volume.string()};
}

void ejectAfterExit(const std::filesystem::path& volume, std::int32_t pid) {
    QStringList shellArguments;
    for (const std::string& argument : arguments(pid, volume)) shellArguments << toQt(argument);

    QProcess shell;
    shell.setProgram("/bin/sh");
    shell.setArguments(shellArguments);
    shell.setWorkingDirectory("/");  // Ours may lie on the volume, and would keep it busy.
    shell.setStandardInputFile(QProcess::nullDevice());
    shell.setStandardOutputFile(QProcess::nullDevice());
    shell.setStandardErrorFile(QProcess::nullDevice());
    shell.startDetached();
}

}  // namespace quellio::DiskImageEjector
