// What the history does not keep of a record but a record export gives: the
// file and line it came from, the time zone of its date, the request method,
// query and protocol and the whole referring address (the agent is in the
// agent table). Kept only when asked for before a load, one entry per good
// record in the history's order, beside the history so that the symbol table
// and the history stay as they are.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarvex {

struct LoadStatus;

inline constexpr int16_t kNoZone = INT16_MIN;

struct RecordNote {
    // The line in its file, and the file's place among the log's files (0 the first named).
    int32_t line = 0;
    // Indexes into the note texts; 0 for none.
    int32_t method = 0, protocol = 0, query = 0, referrer = 0;
    // Minutes east of UTC of the date's zone, kNoZone when the date had none.
    int16_t zoneMinutes = kNoZone;
    int32_t file = 0;
};

// Texts of the notes, each distinct text stored once. Index 0 is the empty text.
class NoteTexts {
public:
    NoteTexts();
    int32_t intern(std::string_view text);
    // The same, first trying `last`: a field repeats the record before's
    // more often than not. `last` becomes the text's index.
    int32_t intern(std::string_view text, int32_t& last);
    const std::string& text(int32_t index) const { return texts_[static_cast<size_t>(index)]; }
    int32_t count() const { return static_cast<int32_t>(texts_.size()); }
    void clear();

private:
    // A deque: its strings never move, so the map's views of them stay valid.
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, int32_t> index_;
};

struct RecordNotes {
    // Set before a load: the next load keeps notes.
    bool keep = false;
    // In blocks of kNoteBlockRecords, taken as the records come, so that the
    // notes follow the log's records and never move.
    std::vector<std::unique_ptr<RecordNote[]>> blocks;
    int32_t count = 0;
    // The record being parsed, and its referring address as the line gave it.
    RecordNote pending;
    std::string referrer;
    NoteTexts texts;
    // The texts of the record before, by field.
    int32_t lastMethod = 0, lastProtocol = 0, lastQuery = 0, lastReferrer = 0;
};

// Empties the notes for a load; `keep` stays as it was set.
void startNotes(RecordNotes& notes);
void releaseNotes(RecordNotes& notes);
// The record actions note what they see of the record being parsed.
void noteZone(RecordNotes& notes, const unsigned char* text, const unsigned char* end);
void noteRequest(RecordNotes& notes, const unsigned char* method, const unsigned char* methodEnd,
                 const unsigned char* protocol, const unsigned char* protocolEnd);
// A request with a query: the query token holds the query and the protocol.
void noteRequestQuery(RecordNotes& notes, const unsigned char* text, const unsigned char* end);
// The referring address, and the query after it that the line splits off.
void noteReferrer(RecordNotes& notes, const unsigned char* text, const unsigned char* end);
void noteReferrerQuery(RecordNotes& notes, const unsigned char* text, const unsigned char* end);
// End of a good record, read from line `line` of file `file`: its note is
// kept; false when there was no memory for it. A bad record's note is dropped.
bool keepNote(RecordNotes& notes, int32_t file, int32_t line);
void dropNote(RecordNotes& notes);
// Appends the notes of a part parsed on tables of its own, whose lines
// follow `linesBefore` lines of the log's first file; false when there was
// no memory for them.
bool joinNotes(RecordNotes& to, const RecordNotes& part, int32_t linesBefore);
// Fails the load for want of memory for the notes.
void sayNoNoteMemory(LoadStatus& status);
// The note of good record `ordinal` (0-based), nullptr when notes are not kept.
const RecordNote* noteOf(const RecordNotes& notes, int32_t ordinal);

}  // namespace quarvex
