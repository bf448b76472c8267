/*
 * Tells whether a query reaches beyond the current tab; blank text does not count.
 */
#include "TovrelCore/Search/SearchQuery.h"

#include "TovrelCore/Base/Text.h"

namespace quellio {

bool SearchQuery::isGlobalSearchActive() const {
    return !text::isBlank(text) || kindFilter || sourceAppFilter || dateRange != DateRangeFilter::anyTime;
}

}  // namespace quellio
