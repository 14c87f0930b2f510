// Visits: a visitor's accesses in log order, cut where the history opens a
// new visit. One rule for the history's visit headers and for every count of
// visits, so that a visit counted in a report is a visit shown in a history.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarvex {

struct EngineState;

// A stay this long or longer is not shown and ends the visit.
inline constexpr int32_t kLongestStay = 900;
inline constexpr int32_t kNoVisit = -1;

// The file types that are pages, as the file types report names them ("/?"
// for a path without a dot); the other types (images, styles, scripts,
// fonts, media) are assets. A page-types setting lists them with commas.
inline constexpr const char* kDefaultPageTypes = "/?,.html,.htm,.shtml,.xhtml,.php,.asp,.aspx,.jsp,.cgi,.pl,.cfm";

// What the visit rule needs of an access.
struct VisitStep {
    int32_t date = 0;
    int32_t seconds = 0;  // time of day
    int32_t source = 0;
    int32_t search = 0;
};

struct Visit {
    int32_t client = 0;
    int32_t date = 0;
    int32_t entry = 0;  // the first page, 0 when the visit has none
    int32_t exit = 0;   // the last page
    VisitStep first;    // the first access: whether an earlier visit goes on into it
    VisitStep last;
    int32_t length = 0;  // seconds from the first access to the last, the sum of the stays
    int32_t pages = 0;
    int32_t hits = 0;
    int64_t bytes = 0;
};

struct VisitModel {
    bool ready = false;
    // In the order of their first accesses.
    std::vector<Visit> visits;
    // By record number from the walk's start: the record's visit, kNoVisit for a
    // record that is hidden, outside the period or beyond the last visit's.
    std::vector<int32_t> visitOfRecord;
    // By symbol: 1 for a file type that is a page's.
    std::vector<uint8_t> pageType;
};

// A referrer worth a source line of the history: an outside site the filter does not hide.
bool shownSource(const EngineState& state, int32_t source);
bool shownSearch(const EngineState& state, int32_t search);
// The time of day of a record's hour and time symbols, in seconds.
int32_t secondsOfDay(const EngineState& state, int32_t hour, int32_t time);
// Seconds from one time of day to a later one of the same date; a time that
// goes back (a log out of order) wraps round the day.
int32_t staySeconds(int32_t from, int32_t to);
// Whether the access `next` of a visitor opens a new visit after `last`, the
// visitor's access before it: another date, a stay of kLongestStay or more, or
// back from a new outside site with a new search.
bool opensVisit(const EngineState& state, const VisitStep& last, const VisitStep& next);
// Same date, and back from a new outside site with a new search phrase.
bool backFromNewSite(const EngineState& state, const VisitStep& last, const VisitStep& next);

// Whether the comma-separated page-types list is well formed (no empty entry).
bool validPageTypes(const std::string& list);
// Makes the visits of the records the counts cover, on the walk's threads,
// unless they are made already. The recount forgets them. False, with no
// visits made, when the memory for them was not there (on any thread).
bool ensureVisits(EngineState& state);
void forgetVisits(EngineState& state);
// Makes the visits when the history's criteria ask for visits' pages; false as ensureVisits.
bool ensureVisitsOfCriteria(EngineState& state);
// What a report says in place of what needs the visits when ensureVisits failed.
inline constexpr const char* kNoVisitMemory = " Not enough memory available to make the visits. ";
// The visit of record number `number`, kNoVisit when none holds it or the visits are not made.
int32_t visitOfRecord(const EngineState& state, int32_t number);
// The entry and exit page of a record's visit, 0 when none.
int32_t entryOfRecord(const EngineState& state, int32_t number);
int32_t exitOfRecord(const EngineState& state, int32_t number);

}  // namespace quarvex
