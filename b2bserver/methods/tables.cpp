/*
 * Copies an executed query into a new wire table: one table row per result row, with cell i taken
 * from query column i.
 */
#include "tables.h"

#include "sqlquery.h"

namespace methods {

wire::Table tableFromQuery(store::SqlQuery &query, std::initializer_list<Col> columns)
{
    wire::Table table = makeTable(columns);
    const int count = int(columns.size());
    while (query.next()) {
        const int row = table.appendRow();
        for (int c = 0; c < count; ++c)
            table.setValue(row, c, query.value(c));
    }
    return table;
}

} // namespace methods
