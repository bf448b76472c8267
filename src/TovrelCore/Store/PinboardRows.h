#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "TovrelCore/Clips/Pinboard.h"

namespace quellio {

class Database;

/// Pinboards to and from the table `pinboards`.
namespace PinboardRows {

inline constexpr std::array<std::string_view, 5> kColumns = {"id", "name", "color", "sort_order", "created_at"};

/// In tab order. One bad row fails the read.
std::vector<Pinboard> all(Database& database);
std::optional<Pinboard> withID(Database& database, Uuid id);
/// The sort order that puts a new pinboard last.
std::int64_t nextSortOrder(Database& database);

void upsert(Database& database, const Pinboard& pinboard);
/// The foreign key deletes the pinboard's clips with it.
void remove(Database& database, Uuid id);

}  // namespace PinboardRows

}  // namespace quellio
