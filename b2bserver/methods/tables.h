#pragma once
// Builds a data packet / reader from a query: the columns are declared with their wire
// types and filled by position from the query's columns (ISO date text becomes a date).
#include <initializer_list>

#include "methodhelpers.h"
#include "table.h"

namespace store {
class SqlQuery;
}

namespace methods {

// Column i of the table takes column i of every row of `query` (already executed).
wire::Table tableFromQuery(store::SqlQuery &query, std::initializer_list<Col> columns);

} // namespace methods
