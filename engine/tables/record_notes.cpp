#include "engine/tables/record_notes.h"

#include <algorithm>
#include <new>

#include "engine/base/limits.h"
#include "engine/load/load_state.h"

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

void startNotes(LoadState& state, int32_t historyItems, int64_t fileSize) {
    RecordNotes& notes = state.notes;
    releaseNotes(state);
    notes.pending = RecordNote{};
    if (!notes.keep) return;
    const int32_t capacity =
        fileSize > 0 ? static_cast<int32_t>(std::min<int64_t>(historyItems, fileSize / kSmallestRecordBytes + 1))
                     : historyItems;
    notes.notes.reset(new (std::nothrow) RecordNote[static_cast<size_t>(capacity)]);
    notes.capacity = notes.notes ? capacity : 0;
}

void releaseNotes(LoadState& state) {
    RecordNotes& notes = state.notes;
    notes.notes.reset();
    notes.capacity = notes.count = 0;
    notes.texts.clear();
}

void noteZone(LoadState& state, const unsigned char* text, const unsigned char* end) {
    // " +0100" after the time of the date field.
    if (end - text < 6 || text[0] != ' ' || (text[1] != '+' && text[1] != '-')) return;
    for (int i = 2; i < 6; ++i)
        if (!isDigit(text[i])) return;
    const int minutes = ((text[2] - '0') * 10 + (text[3] - '0')) * 60 + (text[4] - '0') * 10 + (text[5] - '0');
    state.notes.pending.zoneMinutes = static_cast<int16_t>(text[1] == '-' ? -minutes : minutes);
}

void noteRequest(LoadState& state, const unsigned char* method, const unsigned char* methodEnd,
                 const unsigned char* protocol, const unsigned char* protocolEnd) {
    if (!state.notes.notes) return;
    state.notes.pending.method = state.notes.texts.intern(bytes(method, methodEnd));
    state.notes.pending.protocol = state.notes.texts.intern(bytes(protocol, protocolEnd));
}

void keepNote(LoadState& state) {
    RecordNotes& notes = state.notes;
    if (notes.notes && notes.count < notes.capacity) {
        notes.pending.line = state.lineCount;
        notes.notes[notes.count++] = notes.pending;
    }
    notes.pending = RecordNote{};
}

void dropNote(LoadState& state) { state.notes.pending = RecordNote{}; }

const RecordNote* noteOf(const LoadState& state, int32_t ordinal) {
    const RecordNotes& notes = state.notes;
    return notes.notes && ordinal >= 0 && ordinal < notes.count ? &notes.notes[ordinal] : nullptr;
}

}  // namespace quarvex
