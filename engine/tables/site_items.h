// The sites of a log whose format names one, as items: each distinct site
// becomes an item of kind kSite once the load has ended, and when the
// records name more than one site, the files of each site become items of
// their own, named "site/path", so that /index.html of two sites are two
// items. A log of one site keeps its files' names.
#pragma once

#include "engine/tables/load_tables.h"

namespace quarvex {

// Enters the site items and, for a log of several sites, names each file
// by its site: the history's file items are rewritten, and a record whose
// file repeats the last one's under another site gains a file item. Fails
// the load when the symbol table or the history has no room left.
void enterSiteItems(LoadTables& tables);

}  // namespace quarvex
