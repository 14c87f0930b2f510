/*
 * Collects side details of each record while it is parsed and stores them as fixed-size notes in
 * blocks. The note functions fill one shared pending note and the referrer text; then keepNote
 * stores them under the next ordinal, or dropNote clears them for the next record. Repeated texts
 * are held once in NoteTexts and the notes carry only their indexes, so notes and texts must be
 * emptied together. joinNotes appends another set of notes and translates its indexes, and noteOf
 * reads a note back by ordinal.
 */
#include "engine/tables/record_notes.h"

#include <new>

#include "engine/base/limits.h"
#include "engine/base/load_status.h"

namespace quarvex {

namespace {

// A range that is empty or runs backwards gives an empty view, which intern turns into index 0.
std::string_view bytes(const unsigned char* text, const unsigned char* end) {
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(end > text ? end - text : 0)};
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Room for the note of record `count`: a new block at each block's start.
RecordNote* noteRoom(RecordNotes& notes) {
    // The block number equals blocks.size() just when the earlier blocks are full. The count is
    // left alone here: callers raise it once the note is written, so a failed call changes
    // nothing.
    const auto block = static_cast<size_t>(notes.count / kNoteBlockRecords);
    if (block == notes.blocks.size()) {
        RecordNote* room = new (std::nothrow) RecordNote[static_cast<size_t>(kNoteBlockRecords)];
        if (!room) return nullptr;
        // Until emplace_back succeeds nothing owns the block, so it is deleted by hand if the
        // vector cannot grow.
        try {
            notes.blocks.emplace_back(room);
        } catch (const std::bad_alloc&) {
            delete[] room;
            return nullptr;
        }
    }
    return &notes.blocks[block][static_cast<size_t>(notes.count % kNoteBlockRecords)];
}

}  // namespace

NoteTexts::NoteTexts() { clear(); }

void NoteTexts::clear() {
    // The index goes first because its keys are views into texts_. The empty text is then put
    // back, so the first real text gets index 1.
    index_.clear();
    texts_.clear();
    texts_.emplace_back();
}

int32_t NoteTexts::intern(std::string_view text) {
    if (text.empty()) return 0;
    if (auto found = index_.find(text); found != index_.end()) return found->second;
    const auto number = static_cast<int32_t>(texts_.size());
    // The key must view the stored string, not the caller's text, which may be gone by the next
    // look-up.
    index_.emplace(texts_.emplace_back(text), number);
    return number;
}

int32_t NoteTexts::intern(std::string_view text, int32_t& last) {
    // An empty text sets `last` to 0, so the text after it goes through the map again.
    if (last == 0 || texts_[static_cast<size_t>(last)] != text) last = intern(text);
    return text.empty() ? 0 : last;
}

void startNotes(RecordNotes& notes) {
    const bool keep = notes.keep;
    releaseNotes(notes);
    notes.keep = keep;
}

void releaseNotes(RecordNotes& notes) {
    notes.blocks.clear();
    notes.count = 0;
    notes.pending = RecordNote{};
    notes.referrer.clear();
    notes.texts.clear();
    // These are indexes into the texts just cleared; a stale one would read past the end or match
    // a wrong text.
    notes.lastMethod = notes.lastProtocol = notes.lastQuery = notes.lastReferrer = 0;
}

void noteZone(RecordNotes& notes, const unsigned char* text, const unsigned char* end) {
    // " +0100" after the time of the date field.
    if (end - text < 6 || text[0] != ' ' || (text[1] != '+' && text[1] != '-')) return;
    for (int i = 2; i < 6; ++i)
        if (!isDigit(text[i])) return;
    // " -0330" gives 3 * 60 + 30 = 210, stored as -210. Four digits reach at most 6039 minutes,
    // which fits 16 bits.
    const int minutes = ((text[2] - '0') * 10 + (text[3] - '0')) * 60 + (text[4] - '0') * 10 + (text[5] - '0');
    notes.pending.zoneMinutes = static_cast<int16_t>(text[1] == '-' ? -minutes : minutes);
}

void noteRequest(RecordNotes& notes, const unsigned char* method, const unsigned char* methodEnd,
                 const unsigned char* protocol, const unsigned char* protocolEnd) {
    if (!notes.keep) return;
    notes.pending.method = notes.texts.intern(bytes(method, methodEnd), notes.lastMethod);
    notes.pending.protocol = notes.texts.intern(bytes(protocol, protocolEnd), notes.lastProtocol);
}

void noteRequestQuery(RecordNotes& notes, const unsigned char* text, const unsigned char* end) {
    if (!notes.keep) return;
    // "?a=b HTTP/1.1"": the query without its question mark, then the protocol.
    if (end > text && end[-1] == '"') --end;
    const unsigned char* query = text < end && *text == '?' ? text + 1 : text;
    const unsigned char* queryEnd = query;
    while (queryEnd < end && *queryEnd != ' ') ++queryEnd;
    notes.pending.query = notes.texts.intern(bytes(query, queryEnd), notes.lastQuery);
    // Without a space after the query, the protocol noted earlier for this record stays.
    if (queryEnd < end) notes.pending.protocol = notes.texts.intern(bytes(queryEnd + 1, end), notes.lastProtocol);
}

void noteReferrer(RecordNotes& notes, const unsigned char* text, const unsigned char* end) {
    // Kept as plain text until keepNote, because noteReferrerQuery may still extend it and a
    // dropped record then adds no referrer to the texts.
    if (notes.keep) notes.referrer.assign(bytes(text, end));
}

void noteReferrerQuery(RecordNotes& notes, const unsigned char* text, const unsigned char* end) {
    if (!notes.keep || notes.referrer.empty()) return;
    if (end > text && end[-1] == '"') --end;
    notes.referrer.append(bytes(text, end));
}

bool keepNote(RecordNotes& notes, int32_t file, int32_t line) {
    if (!notes.keep) return true;
    notes.pending.file = file;
    notes.pending.line = line;
    // Room is taken before the referrer is interned and the count raised, so on failure the stored
    // notes stay as they were.
    RecordNote* room = noteRoom(notes);
    if (!room) return false;
    notes.pending.referrer = notes.texts.intern(notes.referrer, notes.lastReferrer);
    *room = notes.pending;
    notes.count += 1;
    dropNote(notes);
    return true;
}

void dropNote(RecordNotes& notes) {
    notes.pending = RecordNote{};
    notes.referrer.clear();
}

bool joinNotes(RecordNotes& notes, const RecordNotes& part, int32_t linesBefore) {
    // Maps each text index of the part to its index in `notes`; entry 0 stays 0, the empty text.
    // If the part's text 1 is already text 7 here, every 1 in its notes becomes 7.
    std::vector<int32_t> texts(static_cast<size_t>(part.texts.count()));
    for (int32_t t = 1; t < part.texts.count(); ++t) texts[static_cast<size_t>(t)] = notes.texts.intern(part.texts.text(t));
    for (int32_t n = 0; n < part.count; ++n) {
        RecordNote note = *noteOf(part, n);
        note.line += linesBefore;
        for (int32_t RecordNote::*text : {&RecordNote::method, &RecordNote::protocol, &RecordNote::query,
                                          &RecordNote::referrer})
            note.*text = texts[static_cast<size_t>(note.*text)];
        RecordNote* room = noteRoom(notes);
        // The notes joined before this point remain stored and counted.
        if (!room) return false;
        *room = note;
        notes.count += 1;
    }
    return true;
}

void sayNoNoteMemory(LoadStatus& status) {
    setMessage(status, LoadError::NoMemoryHistory, "Not enough memory available for the records to export.");
}

const RecordNote* noteOf(const RecordNotes& notes, int32_t ordinal) {
    if (ordinal < 0 || ordinal >= notes.count) return nullptr;
    return &notes.blocks[static_cast<size_t>(ordinal / kNoteBlockRecords)][static_cast<size_t>(ordinal % kNoteBlockRecords)];
}

}  // namespace quarvex
