/*
 * Reads an RSS feed in one forward pass and picks the release with the highest version. The
 * helpers share one stream reader, and each must leave it at the end of the element it handled so
 * that the next search goes on among the siblings. Problems are raised on the reader itself, which
 * ends the loops, and newestItem() turns them into one exception at the end.
 */
#include "TovrelServices/Updates/Appcast.h"

#include <stdexcept>

#include <QXmlStreamReader>

#include "TovrelCore/Install/MoveToApplications.h"
#include "TovrelPlatform/Qt/Strings.h"

namespace quellio::Appcast {
namespace {

void readVersion(QStringView name, const QString& value, AppcastItem& item) {
    if (name == u"version") item.version = fromQt(value.trimmed());
    if (name == u"shortVersionString") item.displayVersion = fromQt(value.trimmed());
}

AppcastItem readItem(QXmlStreamReader& xml) {
    AppcastItem item;
    while (xml.readNextStartElement()) {
        const QString name = xml.name().toString();
        if (name == "enclosure") {
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                readVersion(attribute.name(), attribute.value().toString(), item);
            }
        }
        // This moves the reader past the element, so the enclosure's attributes have to be read
        // before it.
        const QString content = xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (name == "link") item.page = QUrl(content.trimmed(), QUrl::StrictMode);
        readVersion(name, content, item);
    }
    // Without a short version the build version is shown, so "57" is displayed as "57".
    if (item.displayVersion.empty()) item.displayVersion = item.version;
    // An earlier parse error is kept, since it explains the missing version better.
    if (!xml.hasError() && item.version.empty()) xml.raiseError("A release has no version.");
    return item;
}

/// Enters the next child element of that name.
bool findChild(QXmlStreamReader& xml, QStringView name) {
    while (xml.readNextStartElement()) {
        if (xml.name() == name) return true;
        xml.skipCurrentElement();
    }
    return false;
}

bool isSecurePage(const QUrl& page) {
    return page.isValid() && page.scheme() == "https" && !page.host().isEmpty();
}

}  // namespace

std::optional<AppcastItem> newestItem(const QByteArray& feed) {
    QXmlStreamReader xml(feed);
    if (!findChild(xml, u"rss") || !findChild(xml, u"channel")) xml.raiseError("It is not an appcast.");

    std::optional<AppcastItem> newest;
    while (findChild(xml, u"item")) {
        const AppcastItem item = readItem(xml);
        // A strictly higher version is needed to replace the current one, so of two equal versions
        // the first in the feed stays.
        if (!newest || !MoveToApplications::isAtLeast(newest->version, item.version)) newest = item;
    }
    // The page is checked for the winner alone; an older release with a bad link does not spoil
    // the feed.
    if (!xml.hasError() && newest && !isSecurePage(newest->page))
        xml.raiseError("The newest release has no https page.");
    if (xml.hasError()) throw std::runtime_error("The update feed is malformed. " + fromQt(xml.errorString()));
    return newest;
}

}  // namespace quellio::Appcast
