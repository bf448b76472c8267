#include "Support/OpenedUrls.h"

#include <QDesktopServices>
#include <QUrl>

namespace quellio {

OpenedUrls::OpenedUrls(QStringList schemes) : schemes_(std::move(schemes)) {
    QObject::connect(&receiver_, &QTextDocument::baseUrlChanged,
                     [this](const QUrl& url) { urls_.push_back(url.toString().toStdString()); });
    for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, &receiver_, "baseUrlChanged");
}

OpenedUrls::~OpenedUrls() {
    for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
}

}  // namespace quellio
