#include "reports/item_kinds.h"

#include "engine/base/symbols.h"

namespace quarvex {

namespace {

struct KindName {
    int kind;
    const char* name;
};

constexpr KindName kKindNames[] = {
    {kDate, "day"},          {kHour, "hour"},          {kFile, "file"},
    {kFileType, "file_type"}, {kFileCode, "status"},    {kClient, "visitor"},
    {kDomain, "domain"},     {kDomType, "domain_type"}, {kCountry, "country"},
    {kDNS, "address"},       {kUserName, "user"},      {kSource, "referrer"},
    {kSearch, "search"},     {kKeyword, "keyword"},    {kNewsGroup, "newsgroup"},
};

constexpr const char* kWeekdayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

}  // namespace

const char* itemKindName(int kind) {
    for (const KindName& entry : kKindNames)
        if (entry.kind == kind) return entry.name;
    return "item";
}

const char* weekdayName(int32_t weekday) { return weekday >= 0 && weekday < 7 ? kWeekdayNames[weekday] : ""; }

}  // namespace quarvex
