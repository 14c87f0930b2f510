// Visits: a visitor's accesses in log order, cut where the history opens a
// new visit. One rule for the history's visit headers and for every count of
// visits, so that a visit counted in a report is a visit shown in a history.
//
// The visits are cut as a walk goes, with no state per record: each part of
// the walk keeps, per visitor, the first visit of the part (which may go on
// from an earlier part's) and the one still open, and counts the others as
// they end; a join in walk order decides at the part boundaries. So the
// counts are those of one walk for any thread count. The visit of each record
// (a history by the visits' pages, the record export) is made only when asked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarvex {

struct EngineState;
struct WalkPart;
struct WalkPoint;
struct WalkRecord;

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

// A visit as it is cut. It never spans two dates: its date is its first access's.
struct Visit {
    VisitStep first;  // the first access: whether an earlier visit goes on into it
    VisitStep last;
    int32_t entry = 0;   // the first page, 0 when the visit has none
    int32_t exit = 0;    // the last page
    int32_t length = 0;  // seconds from the first access to the last, the sum of the stays
    int32_t pages = 0;
    int32_t hits = 0;
    // The date of the visitor's visit before this one, 0 when none.
    int32_t previousDate = 0;
    int64_t bytes = 0;
};

// One visitor's visits added up.
struct Activity {
    int32_t client = 0;
    int32_t firstDate = 0, firstSeconds = 0, lastDate = 0, lastSeconds = 0;
    int64_t visits = 0, pages = 0, hits = 0, bytes = 0;
};

// A class of visits by length or pages: it holds values below `below` and at
// least the class before's.
struct VisitClass {
    const char* label;
    int64_t below;
};
inline constexpr int64_t kNoBound = INT64_MAX;
inline constexpr VisitClass kLengthClasses[] = {
    {"under 30 s", 30},    {"30 s - 2 min", 120}, {"2 - 5 min", 300},     {"5 - 15 min", 900},
    {"15 - 30 min", 1800}, {"30 - 60 min", 3600}, {"over 1 h", kNoBound},
};
// A visit of only assets has no page: a class of its own, before one page.
inline constexpr VisitClass kPageClasses[] = {
    {"no page", 1}, {"1", 2}, {"2", 3}, {"3 - 5", 6}, {"6 - 10", 11}, {"11 - 20", 21}, {"over 20", kNoBound},
};
inline constexpr size_t kLengthClassCount = std::size(kLengthClasses);
inline constexpr size_t kPageClassCount = std::size(kPageClasses);

// The visits of one date. A visitor counts again on a date (or in a month)
// when that visitor's visit before was on another date (month).
struct DateVisits {
    int64_t visits = 0, visitors = 0, monthVisitors = 0, pages = 0, hits = 0, bytes = 0;
};

// What the reports count of the visits (of a part of the walk, or of all).
struct VisitCounts {
    int64_t visits = 0, pages = 0, seconds = 0;
    int64_t onePage = 0;  // visits of at most one page (bounces)
    std::vector<DateVisits> dates;  // by the model's date index
    std::vector<int32_t> entries;   // by the model's file index: the visits that began at the page
    std::vector<int32_t> exits;     // and that ended there
    std::array<int64_t, kLengthClassCount> lengths{};
    std::array<int64_t, kPageClassCount> pageCounts{};
};

struct VisitPages {
    int32_t entry = 0;
    int32_t exit = 0;
};

struct VisitModel {
    bool ready = false;
    VisitCounts counts;
    // The date symbols in ascending order: counts.dates[i] is of dates[i].
    std::vector<int32_t> dates;
    // The file symbols in ascending order after 0, which stands for no page:
    // counts.entries[i] and counts.exits[i] are of files[i].
    std::vector<int32_t> files;
    // In the order of the visitors' first accesses.
    std::vector<Activity> activity;
    // Made only while asked (ensureRecordVisits): by record number from the
    // walk's start, the record's visit (kNoVisit for a record that is hidden
    // or outside the period), and by visit, in the order of their first
    // accesses, its pages.
    bool recordsReady = false;
    std::vector<int32_t> visitOfRecord;
    std::vector<VisitPages> pagesOfVisit;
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

struct VisitPart;
struct VisitTables;

// The visits cut alongside a walk in parts (the recount's, or one of their
// own): startPart on each part's thread, add at each record end, finish
// after the parts. A failed allocation leaves the visits unmade, never
// throws: the next ensureVisits tries again.
class VisitWalk {
public:
    VisitWalk(EngineState& state, const std::vector<WalkPart>& parts, bool ofRecords);
    ~VisitWalk();
    VisitWalk(const VisitWalk&) = delete;
    VisitWalk& operator=(const VisitWalk&) = delete;
    // The part's cut, null when the visits are not made.
    VisitPart* startPart(size_t k);
    // Joins the parts into the state's visits; false when memory failed.
    bool finish();

private:
    EngineState& state_;
    const std::vector<WalkPart>& walkParts_;
    bool ofRecords_;
    bool failed_ = false;
    std::unique_ptr<VisitTables> tables_;
    std::vector<VisitPart> parts_;
};

// A part's cut: the record's visit goes on or a new one opens. Hidden records are in none.
void addToVisits(VisitPart* part, const WalkRecord& record, uint8_t hidden, const WalkPoint& point);

// Makes the visits' counts of the records the counts cover, on the walk's
// threads, unless they are made already (the recount makes them in its walk).
// False, with no visits made, when the memory for them was not there (on any thread).
bool ensureVisits(EngineState& state);
void forgetVisits(EngineState& state);
// Makes the visit of each record as well; false as ensureVisits.
bool ensureRecordVisits(EngineState& state);
// Gives the visit of each record back; the counts stay.
void forgetRecordVisits(EngineState& state);
// Makes the visit of each record when the history's criteria ask for visits'
// pages, and gives it back when they do not; false as ensureVisits.
bool ensureVisitsOfCriteria(EngineState& state);
// What a report says in place of what needs the visits when ensureVisits failed.
inline constexpr const char* kNoVisitMemory = " Not enough memory available to make the visits. ";
// The visit of record number `number`, kNoVisit when none holds it or the visits of records are not made.
int32_t visitOfRecord(const EngineState& state, int32_t number);
// The entry and exit page of a record's visit, 0 when none.
int32_t entryOfRecord(const EngineState& state, int32_t number);
int32_t exitOfRecord(const EngineState& state, int32_t number);
// The visits of a date symbol, null when none.
const DateVisits* visitsOfDate(const VisitModel& model, int32_t date);

}  // namespace quarvex
