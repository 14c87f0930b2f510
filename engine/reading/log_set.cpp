#include "engine/reading/log_set.h"

#include <algorithm>
#include <cstring>

#include "engine/base/civil_date.h"
#include "engine/base/limits.h"
#include "engine/reading/json_line.h"

namespace quarvex {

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
    std::unique_ptr<unsigned char[]> text;  // lines as read
    int64_t pos = 0;
    int64_t length = 0;
    bool eof = false;
    bool skipping = false;                     // the rest of a cut line is dropped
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

// Reads the file's lines on into its chunk; false on a read failure.
bool readMore(LogSet::Member& m) {
    if (m.pos > 0) {
        std::memmove(m.text.get(), m.text.get() + m.pos, static_cast<size_t>(m.length - m.pos));
        m.length -= m.pos;
        m.pos = 0;
    }
    const int64_t got = m.file->read(m.text.get() + m.length, kLineChunkSize - m.length);
    if (got < 0) return false;
    m.length += got;
    m.eof = got == 0;
    return true;
}

// The next line of the file without its line feed; false at its end.
bool nextLine(LogSet::Member& m, bool& failed) {
    for (;;) {
        unsigned char* from = m.text.get() + m.pos;
        auto* newline = static_cast<unsigned char*>(std::memchr(from, '\n', static_cast<size_t>(m.length - m.pos)));
        if (m.skipping) {
            m.pos = newline ? newline + 1 - m.text.get() : m.length;
            m.skipping = newline == nullptr;
        } else if (newline || (m.eof && m.pos < m.length) || (m.pos == 0 && m.length == kLineChunkSize)) {
            // A line longer than the chunk is cut; the scanner drops it as a bad record.
            unsigned char* end = newline ? newline : m.text.get() + m.length;
            m.line = from;
            m.lineLength = end - from;
            m.pos = newline ? newline + 1 - m.text.get() : m.length;
            m.skipping = !newline && !m.eof;
            return true;
        }
        if (m.eof) return false;
        if (!readMore(m)) {
            failed = true;
            return false;
        }
    }
}

// A member's lines, for the threads that rewrite them.
class MemberLines final : public LineSource {
public:
    explicit MemberLines(LogSet::Member& member) : member_(member) {}
    bool nextLine(const unsigned char*& line, int64_t& length, bool& failed) override {
        if (!quarvex::nextLine(member_, failed)) return false;
        line = member_.line;
        length = member_.lineLength;
        return true;
    }
    int64_t sourceBytes() const override { return member_.file->sourceBytes(); }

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
    m.text = std::make_unique<unsigned char[]>(kLineChunkSize);
    if (!m.format.combinedShape) m.rewritten = std::make_unique<unsigned char[]>(kLineChunkSize + kConvertSlack);
    if (m.format.json) m.json = std::make_unique<JsonLineReader>();
}

bool LogSet::readerReady(const Member& m) { return !m.json || m.json->ready(); }

void LogSet::park(Member& m) {
    if (members_.size() < 2 || m.file->stream()) return;
    m.file->park();
    m.text.reset();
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
    m.pos = m.length = 0;
    m.eof = m.skipping = false;
    m.lines = 0;
    return readerReady(m) && advance(index, nullptr, 0);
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
    bool more = nextLine(member, failed);
    // W3C directives are no records; "#Fields:" changes the columns from its line on.
    while (more && member.format.w3c && isW3cDirective(member.line, member.line + member.lineLength)) {
        const unsigned char* end = member.line + member.lineLength;
        takeW3cDirective(member.line, end, member.format);
        if (isW3cFieldsLine(member.line, end)) member.fields.assign(member.line, end);
        more = nextLine(member, failed);
    }
    if (!more) {
        if (failed) failed_ = m;
        else park(member);
        return !failed;
    }
    member.lines += 1;
    member.site = 0;
    if (!member.format.combinedShape) {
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


bool LogSet::startRewritingAhead() {
    Member& lone = *members_.front();
    const LogFormat& format = lone.format;
    // A pipe is read on the load's thread: a thread waiting on it could not be stopped.
    if (members_.size() != 1 || threads_ < 2 || sites_ || format.combinedShape || format.w3c || format.json ||
        lone.file->stream())
        return false;
    aheadSource_ = std::make_unique<MemberLines>(lone);
    ahead_ = std::make_unique<RewriteAhead>(format, *aheadSource_);
    if (ahead_->start(threads_)) return true;
    ahead_.reset();
    aheadSource_.reset();
    return false;
}

int64_t LogSet::readAhead(unsigned char* dst, int64_t n) {
    const int64_t got = ahead_->read(dst, n);
    if (got > 0) {
        delivered_ += got;
        return got;
    }
    // The threads are done: the set's figures come from the file again.
    ahead_.reset();
    if (got == 0) ended_ = true;
    else failed_ = 0;
    return got;
}

bool LogSet::start() {
    if (startRewritingAhead()) return true;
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
    if (ahead_) return readAhead(dst, n);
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
    // A lone file rewritten ahead delivers alone.
    const int last = ahead_ || members_.size() == 1 ? 0 : pendingMember_;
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
    if (ahead_) return ahead_->sourceBytes();
    int64_t total = 0;
    for (const auto& m : members_) total += m->file->sourceBytes();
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
