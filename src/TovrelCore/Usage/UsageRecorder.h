#pragma once

#include "TovrelCore/Usage/UsageFeature.h"

namespace quellio {

/// What the application model tells the usage statistics, without knowing how or whether they are sent. Main thread.
class UsageRecorder {
public:
    virtual ~UsageRecorder() = default;

    virtual void featureUsed(UsageFeature feature) = 0;
    virtual void permissionGranted() = 0;
    virtual void setOn(bool isOn, bool accessibilityTrusted) = 0;
};

}  // namespace quellio
