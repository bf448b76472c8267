#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "TovrelCore/Base/Bytes.h"

class QObject;

namespace quellio {

class AppModel;

/// Where every clip enters. Main thread only.
class ClipboardMonitor {
public:
    /// Watches the pasteboard of the model's direct-paste service. The model must outlive the monitor.
    explicit ClipboardMonitor(AppModel& model);
    ~ClipboardMonitor();

    void start();
    void stop();

    /// Recognises on a worker, outside the limit on simultaneous jobs, and answers on the main thread.
    static void recognizeText(Bytes image, QObject* receiver,
                              std::function<void(std::optional<std::string>)> completion);
};

}  // namespace quellio
