/*
 * Notes URLs of the listed schemes through the workspace's interceptor and answers true for them;
 * others get nullopt.
 */
#include "Support/OpenedUrls.h"

#include <QUrl>

#include "TovrelPlatform/Files/Workspace.h"

namespace quellio {

OpenedUrls::OpenedUrls(QStringList schemes) : schemes_(std::move(schemes)) {
    workspace::setInterceptor([this](const QUrl& url) -> std::optional<bool> {
        if (!schemes_.contains(url.scheme(), Qt::CaseInsensitive)) return std::nullopt;
        urls_.push_back(url.toString().toStdString());
        return true;
    });
}

OpenedUrls::~OpenedUrls() {
    // The interceptor holds `this`, so it must not outlive the object.
    workspace::setInterceptor(nullptr);
}

}  // namespace quellio
