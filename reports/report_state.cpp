/*
 * Gives each new state an item list sized to kItemListSize.
 */
#include "reports/report_state.h"

#include "engine/base/limits.h"

namespace quarvex {

ReportState::ReportState() { sizeItemList(itemList, kItemListSize); }

}  // namespace quarvex
