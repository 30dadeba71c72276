#pragma once

#include "platform/workbook/Archive.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <utility>
#include <vector>

namespace workbook::package {

// Checks entries of an archive as checkEntry does, and each XML part (isXmlPart) to be
// well-formed as well (XmlCheck, as it unpacks), beside the caller's own work and on several
// cores: start() takes the packed bytes of a first batch of them (where they lie in the file, as
// its directory tells; an archive read through libzip has them taken from it: libzip stays on
// the caller's thread) and has them unpacked on the background thread with the helpers
// (parallel::inBackground, forEach); finish() waits for that, checks the rest the same way (once:
// a later call answers from what was found), and raises the Failure of the first entry, in the
// order given, that fails and that `matters` (every one, without it). An exception that ended
// the check before every entry was checked (memory run out) is raised instead, by that call and
// every later one, what the check found before it kept. An entry of a method other than deflate
// or none is checked by libzip, in order. The sizes the headers give may come to no more than
// limit together, and no entry is unpacked past its own: an entry past the limit fails as too
// large. The packed bytes held at once are bounded (a batch); going out of scope waits for the
// work begun, which leaves the entries it has not begun, and the XML it has not read, alone.
class EntryCheck {
public:
    EntryCheck(const Archive& archive, std::vector<std::size_t> indexes, std::uint64_t limit = NoLimit);
    ~EntryCheck();
    EntryCheck(const EntryCheck&) = delete;
    EntryCheck& operator=(const EntryCheck&) = delete;

    void start();
    // Answers the bytes unpacked.
    std::uint64_t finish(const std::function<bool(std::size_t)>& matters = {});

private:
    struct Entry;
    std::vector<Entry> nextBatch();
    void unpack(std::vector<Entry>& batch) const;
    void settle(std::vector<Entry>& batch);

    const Archive& archive_;
    std::vector<std::size_t> indexes_;
    std::uint64_t limit_;
    std::size_t next_ = 0;
    std::uint64_t claimed_ = 0;
    std::uint64_t unpacked_ = 0;
    std::vector<std::pair<std::size_t, Failure>> failures_; // in the order given
    std::vector<Entry> first_;
    std::future<void> running_;
    std::exception_ptr stopped_;         // what ended the check before every entry was checked
    std::atomic<bool> abandoned_{false}; // going out of scope: what is left is not checked
};

} // namespace workbook::package
