#include "TovrelPlatform/Files/Workspace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "TovrelCore/Base/Text.h"
#include "TovrelCore/Base/UrlParts.h"
#include "TovrelPlatform/Freedesktop/DBusSignal.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::workspace {
namespace {

constexpr DBusMember kShowItems{"org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                "org.freedesktop.FileManager1", "ShowItems"};

Interceptor& interceptor() {
    static Interceptor shared;
    return shared;
}

/// What the relay writes before each line of the opener, as the log writes before its own.
constexpr std::string_view kRelayPrefix = "quellio [files] xdg-open: ";

/// A line for standard error, built without the heap: the relay runs in a child of a process with threads, where only
/// calls that are safe in a signal handler may be made.
class RelayLine {
public:
    void appendEscaped(unsigned char byte) {
        constexpr char kDigits[] = "0123456789abcdef";
        if (byte >= ' ' && byte != 0x7F) return append(static_cast<char>(byte));
        append('\\');
        append('x');
        append(kDigits[byte >> 4]);
        append(kDigits[byte & 0xF]);
    }
    void appendNumber(int number) {
        std::array<char, 12> digits{};
        std::size_t count = 0;
        const bool isNegative = number < 0;
        unsigned value = isNegative ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        if (isNegative) append('-');
        while (count > 0) append(digits[--count]);
    }
    void append(std::string_view text) {
        for (const char character : text) append(character);
    }
    bool isFull() const { return length_ >= kLimit; }
    bool isEmpty() const { return length_ == 0; }
    /// Writes the line, prefixed, in one call, so that it is not mixed with other lines.
    void flush() {
        std::array<char, kRelayPrefix.size() + kLimit + 8> out{};
        std::size_t size = 0;
        for (const char character : kRelayPrefix) out[size++] = character;
        for (std::size_t index = 0; index < length_; ++index) out[size++] = line_[index];
        out[size++] = '\n';
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, out.data(), size);
        length_ = 0;
    }

private:
    /// As the log cuts its lines.
    static constexpr std::size_t kLimit = 1000;

    void append(char character) {
        if (length_ < line_.size()) line_[length_++] = character;
    }

    std::array<char, kLimit + 8> line_{};
    std::size_t length_ = 0;
};

/// Copies the opener's output, line by line, to standard error with our prefix, until every process that holds it
/// has closed it; then says how the opener ended if it failed.
[[noreturn]] void relay(int output, pid_t opener) {
    // Past our end, a write to a standard error that is gone must not end the relay.
    ::signal(SIGPIPE, SIG_IGN);
    RelayLine line;
    std::array<unsigned char, 4096> buffer{};
    for (;;) {
        const ssize_t count = ::read(output, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        for (ssize_t index = 0; index < count; ++index) {
            if (buffer[index] == '\n') {
                // An empty line says nothing, and in the log it would stand for nothing but our prefix.
                if (!line.isEmpty()) line.flush();
            } else {
                line.appendEscaped(buffer[index]);
                if (line.isFull()) line.flush();
            }
        }
    }
    if (!line.isEmpty()) line.flush();
    int status = 0;
    while (::waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        line.append("ended with status ");
        line.appendNumber(WEXITSTATUS(status));
        if (WEXITSTATUS(status) == 127) line.append(": it could not be started");
        line.flush();
    }
    ::_exit(0);
}

/// Starts the opener with `argument` in a session of its own, two forks away so that nobody waits for it, with its
/// output on a pipe that a relay copies into the log. The relay outlives us as long as the application that the
/// opener starts keeps that output: it never breaks for the application when Quellio quits.
bool runOpener(const QByteArray& argument) {
    const QString program = QStandardPaths::findExecutable("xdg-open");
    if (program.isEmpty()) return false;
    // Everything is made before the forks, where no memory may be allocated.
    const QByteArray path = QFile::encodeName(program);
    QByteArray name("xdg-open");
    QByteArray value = argument;
    std::array<char*, 3> arguments{name.data(), value.data(), nullptr};
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return false;
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);

    const pid_t first = ::fork();
    if (first == 0) {
        ::setsid();
        // Our handlers end the program in order and record its crashes: the relay is not the program, and a signal
        // must end it as it ends any other.
        for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (const pid_t relayer = ::fork(); relayer != 0) ::_exit(relayer < 0 ? 1 : 0);
        const pid_t opener = ::fork();
        if (opener == 0) {
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(pipe[1], STDOUT_FILENO);
            ::dup2(pipe[1], STDERR_FILENO);
            ::close_range(3, ~0U, 0);
            ::execv(path.constData(), arguments.data());
            ::_exit(127);
        }
        // Only the pipe and standard error stay open in the relay: it must not hold the history's lock or our X
        // connection past our end.
        ::dup2(pipe[0], STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::close_range(3, ~0U, 0);
        if (opener < 0) ::_exit(1);
        relay(STDIN_FILENO, opener);
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
    if (nothing >= 0) ::close(nothing);
    if (first < 0) return false;
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool open(const QUrl& url) {
    if (const Interceptor& intercept = interceptor()) {
        if (const std::optional<bool> taken = intercept(url)) return *taken;
    }
    return runOpener(url.toEncoded());
}

QUrl urlOf(const std::filesystem::path& file) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(file, error).native();
    // Qt takes a path for UTF-8; the bytes of any other name survive only as the URL's escapes.
    if (!text::isValidUtf8(path)) return QUrl::fromEncoded(QByteArray::fromStdString(fileUrl(path)));
    return QUrl::fromLocalFile(toQt(path));
}

}  // namespace

void setInterceptor(Interceptor interceptor) {
    workspace::interceptor() = std::move(interceptor);
}

bool openUrl(std::string_view url) {
    return open(QUrl(toQt(url)));
}

bool openFile(const std::filesystem::path& file) {
    return open(urlOf(file));
}

void revealFile(const std::filesystem::path& file) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFile(file.parent_path());
        return;
    }
    const QString startupID;
    const QDBusMessage request = kShowItems.call({QStringList{urlOf(file).toString(QUrl::FullyEncoded)}, startupID});
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(request), QCoreApplication::instance());
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, [answer, folder = file.parent_path()] {
        if (answer->isError()) openFile(folder);
        answer->deleteLater();
    });
}

}  // namespace quellio::workspace
