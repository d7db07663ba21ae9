#include "tools/collector/RecordStore.h"

#include <cstdlib>

int64_t SqlRow::integer(std::size_t column) const {
    // Our own queries' integers; a NULL (an empty group) reads as 0.
    return nulls[column] ? 0 : std::strtoll(values[column].c_str(), nullptr, 10);
}
