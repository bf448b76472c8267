#include "TovrelCore/Presentation/LinkCardPresentation.h"

#include <vector>

#include "TovrelCore/Base/TextScanning.h"
#include "TovrelCore/Base/UrlParts.h"

namespace quellio {
namespace {

std::string_view withoutWww(std::string_view host) {
    constexpr std::string_view kWww = "www.";
    const bool hasWww = host.size() > kWww.size() && text::equalsIgnoringAsciiCase(host.substr(0, kWww.size()), kWww);
    return hasWww ? host.substr(kWww.size()) : host;
}

std::string headlineOf(std::string_view path) {
    std::vector<std::string> components;
    for (const std::string_view encoded : text::pathComponents(path)) {
        std::string component = text::repairedUtf8(percentDecoded(encoded));
        if (component != "/") components.push_back(std::move(component));
    }
    return text::joined(components, " / ");
}

std::optional<std::string> detailOf(const UrlParts& url) {
    std::string detail;
    if (url.query && !url.query->empty()) detail += "?" + *url.query;
    if (url.fragment && !url.fragment->empty()) detail += "#" + *url.fragment;
    if (detail.empty()) return std::nullopt;
    return detail;
}

}  // namespace

LinkCardPresentation::LinkCardPresentation(std::string_view rawURL) {
    const std::string_view address = text::trimmed(rawURL);
    const std::optional<UrlParts> url = UrlParts::parse(address);
    if (!url || !url->host || url->host->empty()) {
        host = "Link";
        pathHeadline = address;
        schemeLabel = "LINK";
        return;
    }
    host = withoutWww(*url->host);
    pathHeadline = headlineOf(url->path);
    queryDetail = detailOf(*url);
    schemeLabel = text::uppercased(url->scheme.value_or("https"));
}

}  // namespace quellio
