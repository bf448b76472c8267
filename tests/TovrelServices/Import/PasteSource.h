#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TovrelCore/Base/Bytes.h"

namespace quellio {

/// A database of the other clipboard manager, made by the test from the tables and columns that the importer reads.
class PasteSource {
public:
    explicit PasteSource(const std::filesystem::path& file);
    ~PasteSource();
    PasteSource(const PasteSource&) = delete;
    PasteSource& operator=(const PasteSource&) = delete;

    struct List {
        std::int64_t pk = 0;
        std::optional<std::int64_t> rawType = 2;
        std::optional<std::string> identifier{};
        std::optional<std::string> name{};
        std::optional<Bytes> attributes{};
        std::optional<double> createdAt{};
        std::optional<std::int64_t> index{};
    };
    struct Item {
        std::int64_t pk = 0;
        std::int64_t list = 0;
        std::optional<std::int64_t> order{};
        std::optional<double> createdAt{};
        std::optional<double> timestamp{};
        std::optional<std::string> identifier{};
        std::optional<std::string> title{};
        std::optional<Bytes> pasteboard{};
        std::optional<Bytes> preview{};
        std::optional<std::string> appName{};
        std::optional<std::string> bundleID{};
    };

    void add(const List& list);
    void add(const Item& item);
    /// Another data row for the item, as a second join would find.
    void addDataRow(std::int64_t itemPK, const Bytes& pasteboard);
    void execute(const std::string& sql);

    sqlite3* connection() const { return connection_; }

private:
    sqlite3* connection_ = nullptr;
    std::int64_t nextPK_ = 1000;
};

/// The JSON array of one pasteboard entry for each map, each value Base64-encoded.
Bytes pasteboardEntries(const std::vector<std::map<std::string, Bytes>>& entries);
/// Raw DEFLATE, as the source compresses its payloads.
Bytes deflated(std::string_view bytes);

}  // namespace quellio
