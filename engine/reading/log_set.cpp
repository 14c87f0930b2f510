#include "engine/reading/log_set.h"

#include <algorithm>
#include <cstring>

#include "engine/base/civil_date.h"
#include "engine/base/limits.h"
#include "engine/reading/json_line.h"

namespace quarvex {

// Lines as a chunk holds them, read on from a file or from the threads that rewrite them.
struct ChunkLines {
    std::unique_ptr<unsigned char[]> text;
    int64_t capacity = 0;
    int64_t pos = 0;
    int64_t length = 0;
    bool eof = false;
    bool skipping = false;  // the rest of a cut line is dropped
    const unsigned char* line = nullptr;
    int64_t lineLength = 0;

    void restart() {
        pos = length = 0;
        eof = skipping = false;
    }
};

// One file of the set and its current line.
struct LogSet::Member {
    TextFile* file = nullptr;
    LogFormat format;
    // The format as the file starts: W3C directives change `format` as they come.
    LogFormat startFormat;
    // Closed, its chunks freed, until its first line is due: then it is read
    // again from the start (a set of many files holds few of them open).
    bool parked = false;
    std::unique_ptr<TextFile> owned;
    std::string path;
    ChunkLines raw;                              // the lines as read from the file
    std::unique_ptr<unsigned char[]> rewritten;  // the current line in the combined shape
    std::unique_ptr<JsonLineReader> json;        // of a file of JSON lines
    const unsigned char* line = nullptr;
    int64_t lineLength = 0;
    int64_t time = INT64_MIN;
    int rank = 0;  // place among the files at equal times
    int32_t site = 0;  // of the current line
    int32_t lines = 0;  // read so far, the current one included
    // The last "#Fields:" line taken since the start: the columns of the lines after it.
    std::string fields;
    // The lines rewritten on threads of their own, when they are: `fed`
    // holds them as the threads deliver them. Last, so that the threads stop
    // before what they read from goes.
    ChunkLines fed;
    std::unique_ptr<LineSource> aheadSource;
    std::unique_ptr<RewriteAhead> ahead;
};

namespace {

int monthOf(const unsigned char* p) {
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int m = 0; m < 12; ++m)
        if (std::memcmp(p, kMonths + 3 * m, 3) == 0) return m + 1;
    return 0;
}

bool digitsAt(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

int number(const unsigned char* p, int n) {
    int value = 0;
    for (int i = 0; i < n; ++i) value = value * 10 + (p[i] - '0');
    return value;
}

// Reads lines on into the chunk with `read`; false on a read failure.
template <typename Read>
bool readMore(ChunkLines& c, Read read) {
    if (c.pos > 0) {
        std::memmove(c.text.get(), c.text.get() + c.pos, static_cast<size_t>(c.length - c.pos));
        c.length -= c.pos;
        c.pos = 0;
    }
    const int64_t got = read(c.text.get() + c.length, c.capacity - c.length);
    if (got < 0) return false;
    c.length += got;
    c.eof = got == 0;
    return true;
}

// The next line of the chunk without its line feed; false at the end.
template <typename Read>
bool nextLine(ChunkLines& c, Read read, bool& failed) {
    for (;;) {
        unsigned char* from = c.text.get() + c.pos;
        auto* newline = static_cast<unsigned char*>(std::memchr(from, '\n', static_cast<size_t>(c.length - c.pos)));
        if (c.skipping) {
            c.pos = newline ? newline + 1 - c.text.get() : c.length;
            c.skipping = newline == nullptr;
        } else if (newline || (c.eof && c.pos < c.length) || (c.pos == 0 && c.length == c.capacity)) {
            // A line longer than the chunk is cut; the scanner drops it as a bad record.
            unsigned char* end = newline ? newline : c.text.get() + c.length;
            c.line = from;
            c.lineLength = end - from;
            c.pos = newline ? newline + 1 - c.text.get() : c.length;
            c.skipping = !newline && !c.eof;
            return true;
        }
        if (c.eof) return false;
        if (!readMore(c, read)) {
            failed = true;
            return false;
        }
    }
}

// The next line of the member's file, as read.
bool nextRawLine(LogSet::Member& m, bool& failed) {
    return nextLine(m.raw, [&m](unsigned char* dst, int64_t n) { return m.file->read(dst, n); }, failed);
}

// The member's next line, as read or as the threads rewrote it.
bool nextMemberLine(LogSet::Member& m, bool& failed) {
    ChunkLines& from = m.ahead ? m.fed : m.raw;
    const bool more = m.ahead ? nextLine(m.fed, [&m](unsigned char* dst, int64_t n) { return m.ahead->read(dst, n); }, failed)
                              : nextRawLine(m, failed);
    if (more) {
        m.line = from.line;
        m.lineLength = from.lineLength;
    }
    return more;
}

// A member's lines, for the threads that rewrite them.
class MemberLines final : public LineSource {
public:
    explicit MemberLines(LogSet::Member& member) : member_(member) {}
    bool nextLine(const unsigned char*& line, int64_t& length, bool& failed) override {
        if (!nextRawLine(member_, failed)) return false;
        line = member_.raw.line;
        length = member_.raw.lineLength;
        return true;
    }
    int64_t sourceBytes() const override { return member_.file->sourceBytes(); }
    void stopWaiting() override { member_.file->stopWaiting(); }

private:
    LogSet::Member& member_;
};

}  // namespace

int64_t lineTime(const unsigned char* line, const unsigned char* end, int64_t fallback) {
    for (const unsigned char* p = line; end - p >= 28; ++p) {
        p = static_cast<const unsigned char*>(std::memchr(p, '[', static_cast<size_t>(end - p - 27)));
        if (!p) break;
        const unsigned char* d = p + 1;
        const int month = monthOf(d + 3);
        if (!digitsAt(d, 2) || d[2] != '/' || !month || d[6] != '/' || !digitsAt(d + 7, 4) || d[11] != ':' ||
            !digitsAt(d + 12, 2) || !digitsAt(d + 15, 2) || !digitsAt(d + 18, 2) || d[20] != ' ' ||
            (d[21] != '+' && d[21] != '-') || !digitsAt(d + 22, 4))
            continue;
        const int64_t days = daysFromCivil(number(d + 7, 4), month, number(d, 2));
        const int64_t local = days * 86400 + number(d + 12, 2) * 3600 + number(d + 15, 2) * 60 + number(d + 18, 2);
        const int64_t offset = number(d + 22, 2) * 3600 + number(d + 24, 2) * 60;
        return d[21] == '+' ? local - offset : local + offset;
    }
    return fallback;
}

LogSet::LogSet(SiteTable* sites, int threads) : sites_(sites), threads_(threads) {}
LogSet::~LogSet() = default;

bool LogSet::add(TextFile* file, std::unique_ptr<TextFile> owned, const std::string& path, const LogFormat& format) {
    auto m = std::make_unique<Member>();
    m->file = file;
    m->owned = std::move(owned);
    m->path = path;
    m->format = m->startFormat = format;
    allocateChunks(*m);
    rewrites_ = rewrites_ || !format.combinedShape;
    members_.push_back(std::move(m));
    return readerReady(*members_.back());
}

void LogSet::allocateChunks(Member& m) {
    m.raw.text = std::make_unique<unsigned char[]>(kLineChunkSize);
    m.raw.capacity = kLineChunkSize;
    if (!m.format.combinedShape) m.rewritten = std::make_unique<unsigned char[]>(kLineChunkSize + kConvertSlack);
    if (m.format.json) m.json = std::make_unique<JsonLineReader>();
}

bool LogSet::readerReady(const Member& m) { return !m.json || m.json->ready(); }

void LogSet::park(Member& m) {
    if (members_.size() < 2 || m.file->stream()) return;
    stopRewritingAhead(m);
    m.file->park();
    m.raw.text.reset();
    m.rewritten.reset();
    m.json.reset();
    m.parked = true;
}

bool LogSet::wake(int index) {
    Member& m = *members_[index];
    m.parked = false;
    m.format = m.startFormat;
    m.fields.clear();
    allocateChunks(m);
    m.raw.restart();
    m.lines = 0;
    if (!readerReady(m)) return false;
    startRewritingAhead(m);
    return advance(index, nullptr, 0);
}

bool LogSet::readsStream() const {
    for (const auto& m : members_)
        if (m->file->stream()) return true;
    return false;
}

bool LogSet::before(int a, int b) const {
    const int64_t ta = members_[a]->time;
    const int64_t tb = members_[b]->time;
    return ta != tb ? ta < tb : members_[a]->rank < members_[b]->rank;
}

// Takes member m's next line, rewritten where its format asks for it, and
// files it by its time; false on a read failure.
bool LogSet::advance(int m, unsigned char* room, int64_t roomLength) {
    Member& member = *members_[m];
    bool failed = false;
    bool more = nextMemberLine(member, failed);
    // W3C directives are no records; "#Fields:" changes the columns from its line on.
    while (more && member.format.w3c && isW3cDirective(member.line, member.line + member.lineLength)) {
        const unsigned char* end = member.line + member.lineLength;
        takeW3cDirective(member.line, end, member.format);
        if (isW3cFieldsLine(member.line, end)) member.fields.assign(member.line, end);
        more = nextMemberLine(member, failed);
    }
    if (!more) {
        if (failed) failed_ = m;
        else park(member);
        return !failed;
    }
    member.lines += 1;
    member.site = 0;
    // The threads that rewrite the lines read the format: it is theirs until they stop.
    if (!member.ahead && !member.format.combinedShape) {
        // The line of a lone file goes straight where it is read from when it fits.
        const bool inPlace = members_.size() == 1 && member.lineLength + kConvertSlack <= roomLength;
        unsigned char* target = inPlace ? room : member.rewritten.get();
        FieldSpans spans;
        const Rewrite rewrite = rewriteLine(member.format, member.json.get(), member.line, member.lineLength, target, spans);
        if (rewrite == Rewrite::Rewritten && sites_ && sites_->kept)
            member.site = siteNumber(*sites_, fieldText(spans, FieldKind::Site));
        if (rewrite != Rewrite::AsRead) member.line = target;
    }
    // A line without a date keeps the place of the line before it.
    if (members_.size() > 1) member.time = lineTime(member.line, member.line + member.lineLength, member.time);
    heap_.push_back(m);
    std::push_heap(heap_.begin(), heap_.end(), Later{this});
    return true;
}


bool LogSet::startRewritingAhead(Member& m) {
    if (threads_ < 2 || sites_ || m.format.combinedShape || m.format.w3c || !m.file->stoppable() ||
        rewritingAhead_ >= kRewriteFilesAtOnce)
        return false;
    m.fed.text.reset(new (std::nothrow) unsigned char[kRewrittenChunkSize]);
    if (!m.fed.text) return false;
    m.fed.capacity = kRewrittenChunkSize;
    m.fed.restart();
    m.aheadSource.reset(new (std::nothrow) MemberLines(m));
    if (m.aheadSource) m.ahead.reset(new (std::nothrow) RewriteAhead(m.format, *m.aheadSource));
    if (m.ahead && m.ahead->start(threads_)) {
        rewritingAhead_ += 1;
        return true;
    }
    dropRewritingAhead(m);
    return false;
}

void LogSet::stopRewritingAhead(Member& m) {
    if (!m.ahead) return;
    rewritingAhead_ -= 1;
    dropRewritingAhead(m);
}

void LogSet::dropRewritingAhead(Member& m) {
    m.ahead.reset();
    m.aheadSource.reset();
    m.fed.text.reset();
}

int64_t LogSet::readAhead(unsigned char* dst, int64_t n) {
    Member& lone = *members_.front();
    const int64_t got = lone.ahead->read(dst, n);
    if (got > 0) {
        delivered_ += got;
        return got;
    }
    // The threads are done: the set's figures come from the file again.
    stopRewritingAhead(lone);
    if (got == 0) ended_ = true;
    else failed_ = 0;
    return got;
}

bool LogSet::start() {
    // The lines of a lone file go from the threads straight to the reads.
    if (members_.size() == 1 && startRewritingAhead(*members_.front())) return true;
    const int count = static_cast<int>(members_.size());
    std::vector<int> order(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) {
        order[static_cast<size_t>(m)] = m;
        members_[m]->rank = m;
        if (!advance(m, nullptr, 0)) return false;
        park(*members_[m]);
    }
    // The files in the time order of their first records: a rotated set given
    // in any order meets at equal times in its own order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return members_[a]->time < members_[b]->time; });
    for (int r = 0; r < count; ++r) members_[order[static_cast<size_t>(r)]]->rank = r;
    std::make_heap(heap_.begin(), heap_.end(), Later{this});
    return true;
}

int64_t LogSet::read(unsigned char* dst, int64_t n) {
    if (failed_ >= 0) return -1;
    if (members_.size() == 1 && members_.front()->ahead) return readAhead(dst, n);
    int64_t written = 0;
    while (written < n) {
        if (pendingLength_ > 0) {
            const int64_t take = std::min(pendingLength_, n - written);
            if (pending_ != dst + written) std::memcpy(dst + written, pending_, static_cast<size_t>(take));
            written += take;
            pending_ += take;
            pendingLength_ -= take;
            continue;
        }
        if (pendingLineEnd_) {
            dst[written++] = '\n';
            pendingLineEnd_ = false;
            if (!advance(pendingMember_, dst + written, n - written)) return -1;
            continue;
        }
        if (heap_.empty()) {
            ended_ = true;
            break;
        }
        std::pop_heap(heap_.begin(), heap_.end(), Later{this});
        pendingMember_ = heap_.back();
        heap_.pop_back();
        // Its first line is read again, in its place: the earliest still.
        if (members_[pendingMember_]->parked) {
            if (!wake(pendingMember_)) return -1;
            continue;
        }
        const Member& member = *members_[pendingMember_];
        pendingAlone_ = heap_.empty();
        if (sites_) originOfNextLine(*sites_, {member.site, member.lines, pendingMember_});
        pending_ = member.line;
        pendingLength_ = member.lineLength;
        pendingLineEnd_ = true;
    }
    delivered_ += written;
    return written;
}

void LogSet::continueFrom(const SetPlace& place, int64_t delivered) {
    Member& m = *members_.front();
    if (!place.fields.empty()) {
        const auto* line = reinterpret_cast<const unsigned char*>(place.fields.data());
        takeW3cDirective(line, line + place.fields.size(), m.format);
        m.fields = place.fields;
    }
    delivered_ = delivered;
    rewrites_ = rewrites_ || place.rewrites;
    otherBytes_ = place.otherBytes;
    continuedMember_ = place.member;
}

SetPlace LogSet::endPlace() const {
    SetPlace place;
    place.rewrites = rewrites_;
    // A lone file delivers alone, also when its lines are rewritten ahead past the heap.
    const int last = members_.size() == 1 ? 0 : pendingMember_;
    if (last < 0 || delivered_ == 0 || (members_.size() > 1 && !pendingAlone_)) return place;
    const Member& m = *members_[last];
    if (m.file->stream() || m.file->compressed() || !m.file->sized() || m.file->endMarkerSeen()) return place;
    if (!identityOf(m.path.c_str(), place.identity)) return place;
    place.member = continuedMember_ >= 0 ? continuedMember_ : last;
    place.path = m.path;
    place.fileOffset = m.file->sourceBytes();
    place.fields = m.fields;
    if (!rewrites_) place.otherBytes = dataBytes() - m.file->size();
    return place;
}

const LogFormat& LogSet::startFormat(int m) const { return members_[m]->startFormat; }

const std::string& LogSet::path(int m) const { return members_[m]->path; }

int64_t LogSet::dataBytes() const {
    if (rewrites_) return delivered_;
    int64_t total = otherBytes_;
    for (const auto& m : members_) total += m->file->sized() ? m->file->size() : m->file->bytesTaken();
    return total;
}

int64_t LogSet::sourceBytes() const {
    int64_t total = 0;
    for (const auto& m : members_) total += m->ahead ? m->ahead->sourceBytes() : m->file->sourceBytes();
    return total;
}

int64_t LogSet::sourceSize() const {
    int64_t total = 0;
    for (const auto& m : members_) total += m->file->size();
    return total;
}

const TextFile* LogSet::failedFile() const { return failed_ >= 0 ? members_[failed_]->file : nullptr; }

const std::string& LogSet::failedPath() const {
    static const std::string none;
    return failed_ >= 0 ? members_[failed_]->path : none;
}

}  // namespace quarvex
