#pragma once

#include <string>
#include <string_view>

/// The part of the crash reporter that runs inside signal handlers. On a fatal signal it writes a raw record of the
/// crashed thread's stack into the armed folder with nothing but async-signal-safe calls, and the process then dies by
/// that signal; an exception that nobody caught is named in the record of the abort that follows. It also answers
/// the watchdog's request for the main thread's stack.
namespace quellio::FatalSignalRecorder {

/// Main thread. Installs the handlers the first time; later calls change only the folder and the record's header.
/// The folder's descriptor must stay open until the next call.
void arm(int folderDescriptor, std::string_view header);
/// The header that `arm` was given, with which every record of this run begins.
std::string_view header();
/// The main thread's frames, one address a line as in a crash record, with the mappings they lie in. From any
/// other thread, once armed; empty when the main thread does not answer within 200 ms.
std::string sampleMainThread();

}  // namespace quellio::FatalSignalRecorder
