#include "platform/workbook/EntryCheck.h"

#include "platform/system/Parallel.h"
#include "platform/workbook/Unpack.h"
#include "platform/workbook/XmlCheck.h"

#include <algorithm>
#include <optional>

namespace workbook::package {

struct EntryCheck::Entry {
    std::size_t index = 0;
    std::string_view name{}; // as the directory gives it
    QString part;            // as libzip gives it, for an archive read through it
    std::uint16_t method = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    // The packed bytes: taken from the archive and held here (as a batch is made, an entry moves,
    // and a short string's bytes with it), or where they lie in the file in memory.
    std::string held;
    std::string_view inFile{};
    bool holds = false;
    bool unpackHere = false; // its packed bytes are to be unpacked by the batch's work
    bool xml = false;        // an XML part, checked to be well-formed as well
    std::optional<Failure> failed;
    std::uint64_t unpacked = 0;

    std::string_view packed() const { return holds ? std::string_view(held) : inFile; }
    QString partName() const { return part.isEmpty() ? QString::fromUtf8(name) : part; }
    Failure damaged() const {
        const QString p = partName();
        return Failure{QStringLiteral("%1 is damaged").arg(p), false, p};
    }
};

EntryCheck::EntryCheck(const Archive& archive, std::vector<std::size_t> indexes, std::uint64_t limit)
    : archive_(archive), indexes_(std::move(indexes)), limit_(limit) {}

EntryCheck::~EntryCheck() {
    // The work begun reads the batch: it ends before the batch goes, as soon as it can, since
    // nobody waits for its outcome (a book refused while its parts are being checked).
    abandoned_ = true;
    if (running_.valid())
        running_.wait();
}

// The next entries, up to BatchBytes of packed bytes held: where the archive's directory tells
// them, they lie in the file; else they are taken from libzip on this thread, and those of
// another method (or without sizes) are checked by libzip here and now.
std::vector<EntryCheck::Entry> EntryCheck::nextBatch() {
    constexpr std::uint64_t BatchBytes = 64 * 1024 * 1024;
    std::vector<Entry> batch;
    std::uint64_t held = 0;
    const Directory* directory = archive_.directory();
    zip_t* z = archive_.zip();
    for (; next_ < indexes_.size() && held < BatchBytes; ++next_) {
        Entry e;
        e.index = indexes_[next_];
        const std::uint64_t left = limit_ - std::min(limit_, claimed_);
        if (directory) {
            const DirectoryEntry& d = (*directory)[e.index];
            e.name = d.name;
            e.xml = isXmlPart(d.name);
            if (d.size > left) {
                e.failed = expandsTooFar(e.partName(), left);
            } else {
                claimed_ += d.size;
                e.method = d.method;
                e.size = d.size;
                e.crc = d.crc;
                e.inFile = d.packed;
                e.unpackHere = true;
            }
            batch.push_back(std::move(e));
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, e.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            throw Failure{zipError(z)};
        e.part = QString::fromUtf8(st.name);
        e.xml = isXmlPart(st.name);
        const std::uint64_t want = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD;
        if ((st.valid & want) != want ||
            (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)) {
            try {
                XmlCheck xml;
                e.unpacked = checkEntry(z, e.index, left, e.xml ? &xml : nullptr);
                claimed_ += e.unpacked;
                if (xml.fault())
                    e.failed = failureOf(e.part, *xml.fault());
            } catch (const Failure& f) {
                e.failed = f;
            }
        } else if (st.size > left) {
            e.failed = expandsTooFar(e.part, left);
        } else {
            claimed_ += st.size;
            e.method = std::uint16_t(st.comp_method);
            e.size = st.size;
            e.crc = st.crc;
            // The packed size is only a claim too (one flipped bit makes gigabytes of it): the
            // bytes are taken a step at a time, as far as the file holds them.
            bool whole = false;
            if (zip_file_t* f = zip_fopen_index(z, e.index, ZIP_FL_COMPRESSED)) {
                constexpr std::uint64_t Step = 1024 * 1024;
                for (zip_int64_t n = 1; n > 0 && e.held.size() < st.comp_size;) {
                    const std::size_t have = e.held.size();
                    const auto step = std::size_t(std::min(Step, st.comp_size - have));
                    e.held.resize(have + step);
                    n = zip_fread(f, e.held.data() + have, step);
                    e.held.resize(have + std::size_t(std::max<zip_int64_t>(n, 0)));
                }
                whole = e.held.size() == st.comp_size;
                zip_fclose(f);
            }
            if (!whole) {
                std::string().swap(e.held);
                e.failed = e.damaged();
            } else {
                e.holds = true;
                e.unpackHere = true;
                held += e.held.size();
            }
        }
        batch.push_back(std::move(e));
    }
    return batch;
}

void EntryCheck::unpack(std::vector<Entry>& batch) const {
    parallel::forEach(batch.size(), [&batch, this](std::size_t i) {
        Entry& e = batch[i];
        if (!e.unpackHere || abandoned_)
            return;
        std::optional<XmlCheck> xml;
        if (e.xml) {
            xml.emplace();
            xml->abandonWhen(abandoned_);
        }
        if (!unpacksTo(e.packed(), e.method, e.size, e.crc, xml ? &*xml : nullptr)) {
            e.failed = e.damaged();
        } else {
            e.unpacked = e.size;
            if (xml && xml->fault())
                e.failed = failureOf(e.partName(), *xml->fault());
        }
        e.inFile = {};
        e.holds = false;
        std::string().swap(e.held);
    });
}

void EntryCheck::settle(std::vector<Entry>& batch) {
    for (Entry& e : batch) {
        if (e.failed)
            failures_.emplace_back(e.index, std::move(*e.failed));
        unpacked_ += e.unpacked;
    }
}

void EntryCheck::start() {
    try {
        first_ = nextBatch();
        running_ = parallel::inBackground([this] { unpack(first_); });
    } catch (...) {
        stopped_ = std::current_exception();
        throw;
    }
}

std::uint64_t EntryCheck::finish(const std::function<bool(std::size_t)>& matters) {
    // A batch whose work ended in an exception is settled all the same, what it found kept, and
    // the exception answered only then; the check stops there, and every later call answers it
    // too, since the entries it did not reach were never checked.
    if (running_.valid()) {
        try {
            running_.get();
        } catch (...) {
            stopped_ = std::current_exception();
        }
        settle(first_);
        std::vector<Entry>().swap(first_);
    }
    while (!stopped_ && next_ < indexes_.size()) {
        std::vector<Entry> batch;
        try {
            batch = nextBatch();
            unpack(batch);
        } catch (...) {
            stopped_ = std::current_exception();
        }
        settle(batch);
    }
    if (stopped_)
        std::rethrow_exception(stopped_);
    for (const auto& [index, failure] : failures_)
        if (!matters || matters(index))
            throw failure;
    return unpacked_;
}

} // namespace workbook::package
