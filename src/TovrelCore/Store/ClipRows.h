#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "TovrelCore/Clips/ClipItem.h"
#include "TovrelCore/SQLite/Statement.h"

namespace quellio {

class Database;

/// Clips to and from the table `clip_items`.
namespace ClipRows {

inline constexpr std::array<std::string_view, 20> kColumns = {"id",
                                                              "kind",
                                                              "plain_text",
                                                              "rtf_data",
                                                              "html_string",
                                                              "url_string",
                                                              "file_paths_json",
                                                              "image_filename",
                                                              "image_width",
                                                              "image_height",
                                                              "ocr_text",
                                                              "hex_color",
                                                              "custom_title",
                                                              "source_app_name",
                                                              "source_app_bundle_id",
                                                              "device_name",
                                                              "created_at",
                                                              "pinboard_id",
                                                              "pinboard_order",
                                                              "content_hash"};

/// A query whose rows `decode` reads; `clauses` follows its FROM.
std::string select(std::string_view clauses, bool includeRichPayloads = true);
/// Throws for a row that breaks the coding rules: nothing is defaulted or repaired.
ClipItem decode(const Statement& row);
std::vector<ClipItem> decodeAll(Statement rows);
std::optional<ClipItem> decodeFirst(Statement rows);

/// The order that puts a clip last on the pinboard.
std::int64_t nextPinboardOrder(Database& database, Uuid pinboardID);

void remove(Database& database, Uuid id);
/// Removes many clips in one statement, which costs far less than one statement for each.
void removeAll(Database& database, std::span<const Uuid> ids);

/// Writes any number of clips through one prepared statement.
class Writer {
public:
    explicit Writer(Database& database);

    /// A row with the same id takes every column of the clip. Refuses a clip that `decode` could not read back.
    void upsert(const ClipItem& item);

private:
    Statement statement_;
};

}  // namespace ClipRows

}  // namespace quellio
