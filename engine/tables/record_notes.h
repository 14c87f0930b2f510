// What the history does not keep of a record but a record export gives: the
// line it came from, the time zone of its date, the request method and
// protocol (the agent is in the agent table). Kept only when asked for before a load, one entry
// per good record in the history's order, beside the history so that the
// symbol table and the history stay as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <deque>
#include <unordered_map>

namespace quarvex {


inline constexpr int16_t kNoZone = INT16_MIN;

struct RecordNote {
    int32_t line = 0;
    // Indexes into the note texts; 0 for none.
    int32_t method = 0, protocol = 0;
    // Minutes east of UTC of the date's zone, kNoZone when the date had none.
    int16_t zoneMinutes = kNoZone;
};

// Texts of the notes, each distinct text stored once. Index 0 is the empty text.
class NoteTexts {
public:
    NoteTexts();
    int32_t intern(std::string_view text);
    const std::string& text(int32_t index) const { return texts_[static_cast<size_t>(index)]; }
    void clear();

private:
    // A deque: its strings never move, so the map's views of them stay valid.
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, int32_t> index_;
};

struct RecordNotes {
    // Set before a load: the next load keeps notes.
    bool keep = false;
    std::unique_ptr<RecordNote[]> notes;
    int32_t capacity = 0;
    int32_t count = 0;
    // The record being parsed.
    RecordNote pending;
    NoteTexts texts;
};

// Sizes the notes for a load of `fileSize` bytes (0 when not known) into a
// history of `historyItems` items: a record has at least one item and
// kSmallestRecordBytes bytes.
void startNotes(RecordNotes& notes, int32_t historyItems, int64_t fileSize);
void releaseNotes(RecordNotes& notes);
// The record actions note what they see of the record being parsed.
void noteZone(RecordNotes& notes, const unsigned char* text, const unsigned char* end);
void noteRequest(RecordNotes& notes, const unsigned char* method, const unsigned char* methodEnd,
                 const unsigned char* protocol, const unsigned char* protocolEnd);
// End of the good record of line `line`: its note is kept. A bad record's note is dropped.
void keepNote(RecordNotes& notes, int32_t line);
void dropNote(RecordNotes& notes);
// The note of good record `ordinal` (0-based), nullptr when notes are not kept.
const RecordNote* noteOf(const RecordNotes& notes, int32_t ordinal);

}  // namespace quarvex
