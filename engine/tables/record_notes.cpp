#include "engine/tables/record_notes.h"

#include <algorithm>
#include <new>

#include "engine/base/limits.h"

namespace quarvex {

namespace {

std::string_view bytes(const unsigned char* text, const unsigned char* end) {
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(end > text ? end - text : 0)};
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

NoteTexts::NoteTexts() { clear(); }

void NoteTexts::clear() {
    index_.clear();
    texts_.clear();
    texts_.emplace_back();
}

int32_t NoteTexts::intern(std::string_view text) {
    if (text.empty()) return 0;
    if (auto found = index_.find(text); found != index_.end()) return found->second;
    const auto number = static_cast<int32_t>(texts_.size());
    index_.emplace(texts_.emplace_back(text), number);
    return number;
}

void startNotes(RecordNotes& notes, int32_t historyItems, int64_t fileSize) {
    releaseNotes(notes);
    notes.pending = RecordNote{};
    if (!notes.keep) return;
    const int32_t capacity =
        fileSize > 0 ? static_cast<int32_t>(std::min<int64_t>(historyItems, fileSize / kSmallestRecordBytes + 1))
                     : historyItems;
    notes.notes.reset(new (std::nothrow) RecordNote[static_cast<size_t>(capacity)]);
    notes.capacity = notes.notes ? capacity : 0;
}

void releaseNotes(RecordNotes& notes) {
    notes.notes.reset();
    notes.capacity = notes.count = 0;
    notes.texts.clear();
}

void noteZone(RecordNotes& notes, const unsigned char* text, const unsigned char* end) {
    // " +0100" after the time of the date field.
    if (end - text < 6 || text[0] != ' ' || (text[1] != '+' && text[1] != '-')) return;
    for (int i = 2; i < 6; ++i)
        if (!isDigit(text[i])) return;
    const int minutes = ((text[2] - '0') * 10 + (text[3] - '0')) * 60 + (text[4] - '0') * 10 + (text[5] - '0');
    notes.pending.zoneMinutes = static_cast<int16_t>(text[1] == '-' ? -minutes : minutes);
}

void noteRequest(RecordNotes& notes, const unsigned char* method, const unsigned char* methodEnd,
                 const unsigned char* protocol, const unsigned char* protocolEnd) {
    if (!notes.notes) return;
    notes.pending.method = notes.texts.intern(bytes(method, methodEnd));
    notes.pending.protocol = notes.texts.intern(bytes(protocol, protocolEnd));
}

void keepNote(RecordNotes& notes, int32_t line) {
    if (notes.notes && notes.count < notes.capacity) {
        notes.pending.line = line;
        notes.notes[notes.count++] = notes.pending;
    }
    notes.pending = RecordNote{};
}

void dropNote(RecordNotes& notes) { notes.pending = RecordNote{}; }

const RecordNote* noteOf(const RecordNotes& notes, int32_t ordinal) {
    return notes.notes && ordinal >= 0 && ordinal < notes.count ? &notes.notes[ordinal] : nullptr;
}

}  // namespace quarvex
