#pragma once

#include <string>
#include <vector>

#include <QStringList>
#include <QTextDocument>

namespace quellio {

/// While it lives, links and files of these schemes are noted here instead of being opened.
class OpenedUrls {
public:
    explicit OpenedUrls(QStringList schemes = {"http", "https", "file"});
    ~OpenedUrls();

    const std::vector<std::string>& urls() const { return urls_; }

private:
    QStringList schemes_;
    /// Qt calls a handler by name. Borrowing a signal that takes a URL spares the tests a meta-object of their own.
    QTextDocument receiver_;
    std::vector<std::string> urls_;
};

}  // namespace quellio
