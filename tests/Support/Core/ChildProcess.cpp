/*
 * Runs another program with its three standard streams on files in memory. The constructor forks
 * and executes the command; output() and errors() open the files anew, so they can be read while
 * the child still runs. Whether it has ended is asked through exitStatus(), which reaps the child
 * and keeps the result in status_, since a child can be reaped only once.
 */
#include "Support/Core/ChildProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <system_error>

#include "Support/Core/TemporaryFolder.h"
#include "Support/Core/Wait.h"
#include "TovrelCore/Base/Text.h"

namespace quellio {
namespace {

constexpr int kSignalStatusBase = 128;
constexpr int kCannotExecute = 127;
constexpr double kSecondsToTerminate = 3;

FileDescriptor memoryFile(std::string_view content = {}) {
    FileDescriptor file(memfd_create("stream", MFD_CLOEXEC));
    if (!file || !file.writeAll(content)) throw std::system_error(errno, std::generic_category(), "memfd_create");
    // The child's descriptor shares this position: left at the end of the content, its standard
    // input would read as empty.
    lseek(file.get(), 0, SEEK_SET);
    return file;
}

/// Opens the file anew, so that the child's own position in it stays where it is.
Bytes contentOf(const FileDescriptor& file) {
    return readFile(text::concat("/proc/self/fd/", file.get()));
}

std::vector<std::string> environmentWith(const ChildOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        if (!options.environment.contains(std::string(text::split(*entry, '=').front()))) entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : options.environment) {
        if (value) entries.push_back(name + "=" + *value);
    }
    return entries;
}

// The pointers borrow from `texts`, which must stay unchanged while they are used. The closing
// null marks the end for exec.
std::vector<char*> pointersTo(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const ChildOptions& options)
    : output_(memoryFile()), errors_(memoryFile()) {
    const FileDescriptor input = memoryFile(options.input);
    // Prepared before the fork: until it executes, the child of a process with threads should not
    // allocate memory.
    const std::vector<std::string> environment = environmentWith(options);
    const std::vector<char*> arguments = pointersTo(command);
    const std::vector<char*> variables = pointersTo(environment);

    pid_ = fork();
    if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid_ > 0) return;

    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(input.get(), STDIN_FILENO);
    dup2(output_.get(), STDOUT_FILENO);
    dup2(errors_.get(), STDERR_FILENO);
    execvpe(arguments[0], arguments.data(), variables.data());
    // Reached only when exec failed. Unlike exit(), this runs none of the exit handlers copied
    // from the parent.
    _exit(kCannotExecute);
}

ChildProcess::~ChildProcess() {
    signal(SIGTERM);
    // A stopped child acts on SIGTERM only once it is continued.
    signal(SIGCONT);
    if (waitUntil([this] { return !isRunning(); }, kSecondsToTerminate)) return;
    signal(SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void ChildProcess::signal(int number) {
    // A reaped child's number may already belong to another process, so nothing is sent once the
    // end is known.
    if (isRunning()) kill(pid_, number);
}

std::optional<int> ChildProcess::exitStatus() {
    // With WNOHANG, waitpid returns 0 while the child runs. A child killed by SIGKILL, signal 9,
    // gives 128 + 9 = 137.
    if (int status = 0; !status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalStatusBase + WTERMSIG(status);
    }
    return status_;
}

std::optional<int> ChildProcess::wait() {
    (void)waitUntil([this] { return !isRunning(); });
    return status_;
}

Bytes ChildProcess::output() const {
    return contentOf(output_);
}

Bytes ChildProcess::errors() const {
    return contentOf(errors_);
}

CommandResult runCommand(const std::vector<std::string>& command, const ChildOptions& options) {
    ChildProcess child(command, options);
    const int status = child.wait().value_or(-1);
    return {.status = status, .output = child.output(), .errors = child.errors()};
}

std::filesystem::path builtProgram(std::string_view name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

}  // namespace quellio
