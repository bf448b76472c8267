#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/FileDescriptor.h"

namespace quellio {

struct ChildOptions {
    /// What the child reads from its standard input.
    Bytes input;
    /// Changes to our own environment; an absent value removes the variable.
    std::map<std::string, std::optional<std::string>> environment;
};

/// Another program, found on the PATH. It is ended with this object, and dies with the test. Its streams are files in
/// memory, so it never blocks on them.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& command, const ChildOptions& options = {});
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    pid_t pid() const { return pid_; }
    void signal(int number);
    bool isRunning() { return !exitStatus(); }
    /// Once it has ended: its exit code, or 128 plus the signal that killed it.
    std::optional<int> exitStatus();
    /// Waits as `waitUntil` does. Nothing when it is still running in the end.
    std::optional<int> wait();

    /// All that it has written so far.
    Bytes output() const;
    Bytes errors() const;

private:
    FileDescriptor output_;
    FileDescriptor errors_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

struct CommandResult {
    /// -1 when the command did not end in time.
    int status = -1;
    Bytes output;
    Bytes errors;
};

/// Runs a command to its end.
CommandResult runCommand(const std::vector<std::string>& command, const ChildOptions& options = {});

/// The path of a program that is built beside the tests, such as "quellio".
std::filesystem::path builtProgram(std::string_view name);

}  // namespace quellio
