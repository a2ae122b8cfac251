#pragma once
// Internal: the table decoder's fast path over simdjson's on-demand parser. It takes the
// usual shape of a table (descriptors first, then one array per column) and refuses
// everything else, so the strict reader decides every other input and words its errors.
#include "table.h"

#include <QByteArray>

namespace wire::detail {

// Whether this processor runs readTableFast (it is built for SSE4.2 on x86-64).
bool fastTablesRun();

// True with `table` filled when `json` is a well-formed table of the usual shape; false
// (nothing said about why) otherwise.
bool readTableFast(const QByteArray &json, Table &table);

} // namespace wire::detail
