#pragma once

#include <string>
#include <vector>

#include <QStringList>

namespace quellio {

/// While it lives, links and files of these schemes are noted here instead of being opened.
class OpenedUrls {
public:
    explicit OpenedUrls(QStringList schemes = {"http", "https", "file"});
    ~OpenedUrls();

    const std::vector<std::string>& urls() const { return urls_; }

private:
    QStringList schemes_;
    std::vector<std::string> urls_;
};

}  // namespace quellio
