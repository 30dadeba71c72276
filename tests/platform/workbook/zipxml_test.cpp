#include "HandMadeZip.h"
#include "platform/workbook/ZipXml.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <zip.h>

using namespace workbook::package;

namespace {

constexpr std::uint64_t Limit = 1024 * 1024;

// A sheet of some 30 KB, long enough to be packed in more than one deflate block.
std::string someSheet() {
    std::string xml =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    for (int r = 1; r <= 400; ++r)
        xml += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
               std::to_string(r * 7919 % 1000) + "</v></c></row>";
    return xml + "</sheetData></worksheet>";
}

std::vector<handzip::Entry> someParts() {
    return {{"[Content_Types].xml", "<Types/>", std::nullopt},
            {"xl/workbook.xml", "<workbook><sheets/></workbook>", std::nullopt},
            {"xl/worksheets/sheet1.xml", someSheet(), std::nullopt},
            {"docProps/app.xml", "<Properties/>", std::nullopt}};
}

// The outcome of reading an entry: its bytes, or why not.
struct Outcome {
    std::string data;
    QString why;
    bool tooLarge = false;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(const std::function<std::string()>& read) {
    try {
        return {read(), {}, false};
    } catch (const Failure& f) {
        return {{}, f.why, f.tooLarge};
    }
}

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << (o.why.isEmpty() ? std::to_string(o.data.size()) + " bytes" : o.why.toStdString());
}

void flags(std::string& p, const std::string& part, std::uint16_t set) {
    const std::size_t local = handzip::localHeader(p, part);
    const std::size_t record = handzip::directoryRecord(p, part);
    handzip::setField(p, local + 6, 2, handzip::field(p, local + 6, 2) | set);
    handzip::setField(p, record + 8, 2, handzip::field(p, record + 8, 2) | set);
}

// The CRC, packed size or size (at the local header's offset, the directory's 2 further on) in both.
void both(std::string& p, const std::string& part, std::size_t localAt, std::uint32_t value) {
    handzip::setField(p, handzip::localHeader(p, part) + localAt, 4, value);
    handzip::setField(p, handzip::directoryRecord(p, part) + localAt + 2, 4, value);
}

std::size_t dataOf(const std::string& p, const std::string& part) {
    const std::size_t local = handzip::localHeader(p, part);
    return local + 30 + handzip::field(p, local + 26, 2) + handzip::field(p, local + 28, 2);
}

} // namespace

// A package is read through its own index of its directory only when it is plain: any other is
// read through libzip. Either way it reads as libzip reads it: the same entries, names, times and
// bytes, and the same reasons, word for word, for a part that does not unpack to what its header
// says or that expands past the limit, and for a package libzip cannot open.
TEST(PackageIndex, APackageReadsAsLibzipReadsItWhetherIndexedOrNot) {
    const std::string sheet = "xl/worksheets/sheet1.xml";
    const std::string sound = handzip::bytesOf(someParts());
    using Change = std::function<std::string()>;
    const auto changed = [&](const std::function<void(std::string&)>& change) {
        return [&sound, change] {
            std::string p = sound;
            change(p);
            return p;
        };
    };
    const auto withSheet = [](const std::string& data, std::optional<std::uint32_t> claimed) {
        return [data, claimed] {
            std::vector<handzip::Entry> parts = someParts();
            parts[2] = {"xl/worksheets/sheet1.xml", data, claimed};
            return handzip::bytesOf(parts);
        };
    };
    const struct {
        const char* name;
        Change make;
        bool indexed;
    } cases[] = {
        {"as written", [&] { return sound; }, true},
        {"a comment after the end record", changed([](std::string& p) {
             handzip::setField(p, p.size() - 2, 2, 7);
             p += "comment";
         }),
         true},
        {"sizes after the data, none in the local header", changed([&](std::string& p) {
             flags(p, sheet, 1 << 3);
             for (const std::size_t at : {14, 18, 22})
                 handzip::setField(p, handzip::localHeader(p, sheet) + at, 4, 0);
         }),
         true},
        {"a name in UTF-8, marked so",
         [] {
             std::vector<handzip::Entry> parts = someParts();
             parts.push_back({"xl/m\xc3\xa9"
                              "dia.xml",
                              "<m/>", std::nullopt});
             std::string p = handzip::bytesOf(parts);
             flags(p,
                   "xl/m\xc3\xa9"
                   "dia.xml",
                   1 << 11);
             return p;
         },
         true},
        {"a bit flipped early in a part's data",
         changed([&](std::string& p) { p[dataOf(p, sheet) + 3] ^= 0x7f; }), true},
        {"a bit flipped in the middle of a part's data", changed([&](std::string& p) {
             p[dataOf(p, sheet) + handzip::field(p, handzip::localHeader(p, sheet) + 18, 4) / 2] ^= 0x10;
         }),
         true},
        {"a part's data cut short", changed([&](std::string& p) {
             both(p, sheet, 18, handzip::field(p, handzip::localHeader(p, sheet) + 18, 4) / 2);
         }),
         true},
        {"a CRC that lies", changed([&](std::string& p) {
             both(p, sheet, 14, handzip::field(p, handzip::localHeader(p, sheet) + 14, 4) ^ 1);
         }),
         true},
        {"a size understated", withSheet(someSheet(), 2000), true},
        {"a size overstated", withSheet(someSheet(), 40000), true},
        {"a zip bomb whose header lies", withSheet(std::string(2 * Limit, ' '), 2000), true},
        {"a part past the limit", withSheet(std::string(2 * Limit, ' '), std::nullopt), true},
        // Read whole, with the right CRC, by libzip, the spreadsheet programs and Python.
        {"a deflate stream without its final block",
         [] { return handzip::bytesOf(someParts(), false, "xl/worksheets/sheet1.xml"); }, true},
        {"a size no deflate stream of the packed bytes can reach",
         [] {
             std::vector<handzip::Entry> parts = someParts();
             parts[3].claimedSize = 900000;
             return handzip::bytesOf(parts);
         },
         true},

        {"a zip64 package", [] { return handzip::bytesOf(someParts(), true); }, false},
        {"a local header whose CRC differs from the directory's", changed([&](std::string& p) {
             const std::size_t local = handzip::localHeader(p, sheet);
             handzip::setField(p, local + 14, 4, handzip::field(p, local + 14, 4) ^ 1);
         }),
         false},
        {"a local header whose name differs from the directory's",
         changed([&](std::string& p) { p[handzip::localHeader(p, sheet) + 30] = 'X'; }), false},
        {"a local header not where the directory says", changed([&](std::string& p) {
             const std::size_t record = handzip::directoryRecord(p, sheet);
             handzip::setField(p, record + 42, 4, handzip::field(p, record + 42, 4) + 1);
         }),
         false},
        {"two entries of one name",
         [] {
             std::vector<handzip::Entry> parts = someParts();
             parts.push_back({"xl/workbook.xml", "<workbook><other/></workbook>", std::nullopt});
             return handzip::bytesOf(parts);
         },
         false},
        {"a name running past the end of the file", changed([](std::string& p) {
             handzip::setField(p, handzip::directoryRecord(p, "docProps/app.xml") + 28, 2, 0xffff);
         }),
         false},
        {"packed bytes running past the end of the file",
         changed([&](std::string& p) { both(p, sheet, 18, std::uint32_t(p.size())); }), false},
        {"an entry flagged encrypted", changed([&](std::string& p) { flags(p, sheet, 1 << 0); }), false},
        {"an entry packed by another method", changed([&](std::string& p) {
             handzip::setField(p, handzip::localHeader(p, sheet) + 8, 2, 12);
             handzip::setField(p, handzip::directoryRecord(p, sheet) + 10, 2, 12);
         }),
         false},
        {"a name not in UTF-8 though not ASCII",
         [] {
             std::vector<handzip::Entry> parts = someParts();
             parts.push_back({"xl/m\x82"
                              "dia.xml",
                              "<m/>", std::nullopt});
             return handzip::bytesOf(parts);
         },
         false},
        {"a second end record in the comment", changed([](std::string& p) {
             const std::string end = p.substr(p.size() - 22);
             handzip::setField(p, p.size() - 2, 2, 22);
             p += end;
         }),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.make();
        Zip zip;
        const Outcome opened = outcomeOf([&] {
            zip.openBytes(bytes, ZIP_RDONLY);
            return std::string();
        });
        std::optional<Archive> archive;
        EXPECT_EQ(outcomeOf([&] {
                      archive.emplace(bytes);
                      return std::string();
                  }),
                  opened);
        if (!archive || !zip.z)
            continue;
        EXPECT_EQ(archive->directory() != nullptr, c.indexed);
        EXPECT_EQ(archive->zip() == nullptr, c.indexed);
        bool encrypted = false;
        const auto count = std::size_t(zip_get_num_entries(zip.z, 0));
        ASSERT_EQ(archive->count(), count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = zip_get_name(zip.z, i, ZIP_FL_ENC_RAW);
            EXPECT_EQ(archive->name(i), name);
            EXPECT_EQ(archive->has(name), zip_name_locate(zip.z, name.c_str(), 0) >= 0);
            zip_stat_t st;
            zip_stat_index(zip.z, i, 0, &st);
            encrypted = encrypted || st.encryption_method != ZIP_EM_NONE;
            const DosTime stamp = archive->stamp(i), libzips = DosTime::of(st.mtime);
            EXPECT_EQ(stamp.time, libzips.time);
            EXPECT_EQ(stamp.date, libzips.date);
            EXPECT_EQ(outcomeOf([&] { return archive->read(name, Limit); }),
                      outcomeOf([&] { return readEntry(zip.z, name, Limit); }))
                << name;
        }
        EXPECT_EQ(archive->holdsEncrypted(), encrypted);
        EXPECT_FALSE(archive->has("xl/absent.xml"));
        EXPECT_EQ(outcomeOf([&] { return archive->read("xl/absent.xml"); }),
                  outcomeOf([&] { return readEntry(zip.z, "xl/absent.xml"); }));
    }
}

// A plain package is written again, entry for entry, from what its index gives: the same names,
// methods, times, CRCs, sizes and external attributes, and the same packed bytes, as libzip reads
// them.
TEST(PackageIndex, EntriesCopiedFromTheIndexAreWhatTheyWere) {
    std::string bytes = handzip::bytesOf(someParts());
    // A time (2025-01-13 13:25:56), a system and attributes of its own for each entry.
    for (const handzip::Entry& e : someParts()) {
        const std::size_t record = handzip::directoryRecord(bytes, e.name);
        const std::size_t local = handzip::localHeader(bytes, e.name);
        for (const std::size_t at : {local + 10, record + 12})
            handzip::setField(bytes, at, 4, 0x5a2d6b3c);
        handzip::setField(bytes, record + 4, 2, 0x0314);
        handzip::setField(bytes, record + 38, 4, 0x81a40000u + std::uint32_t(e.name.size()));
    }
    const Archive archive(bytes);
    ASSERT_NE(archive.directory(), nullptr);
    std::string copy;
    ArchiveWriter writer([&copy](const char* data, std::size_t size) { copy.append(data, size); });
    for (std::size_t i = 0; i < archive.count(); ++i)
        writer.copy(archive, i);
    writer.finish();

    Zip before, after;
    before.openBytes(bytes, ZIP_RDONLY);
    after.openBytes(copy, ZIP_RDONLY | ZIP_CHECKCONS);
    ASSERT_EQ(zip_get_num_entries(after.z, 0), zip_get_num_entries(before.z, 0));
    for (zip_uint64_t i = 0; i < zip_uint64_t(zip_get_num_entries(before.z, 0)); ++i) {
        zip_stat_t a, b;
        ASSERT_EQ(zip_stat_index(before.z, i, 0, &b), 0);
        ASSERT_EQ(zip_stat_index(after.z, i, 0, &a), 0);
        SCOPED_TRACE(b.name);
        EXPECT_STREQ(a.name, b.name);
        EXPECT_EQ(a.comp_method, b.comp_method);
        EXPECT_EQ(a.mtime, b.mtime);
        EXPECT_EQ(a.crc, b.crc);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.comp_size, b.comp_size);
        zip_uint8_t systemA = 0, systemB = 0;
        zip_uint32_t attributesA = 0, attributesB = 0;
        zip_file_get_external_attributes(before.z, i, 0, &systemB, &attributesB);
        zip_file_get_external_attributes(after.z, i, 0, &systemA, &attributesA);
        EXPECT_EQ(systemA, systemB);
        EXPECT_EQ(attributesA, attributesB);
        EXPECT_EQ(readEntry(after.z, b.name), readEntry(before.z, b.name));
    }
}

namespace {

// An allocator with no memory to give, for libdeflate (which asks it only as it makes an unpacker;
// none is freed meanwhile, so the free it is given stays std::free).
void* noMemory(std::size_t) {
    return nullptr;
}

} // namespace

// A thread makes its unpackers as it first unpacks a part, and when the memory has run out just
// then, makes them again the next time: it was refused "the decompressor could not start" until
// the program restarted. The memory running out is told as such (std::bad_alloc, which the
// update tells as not enough memory).
TEST(PackageUnpackers, AThreadMakesItsUnpackerAgainOnceThereIsMemory) {
    const std::string bytes = handzip::bytesOf(someParts());
    const Archive archive(bytes);
    ASSERT_NE(archive.directory(), nullptr);
    const std::string sheet = "xl/worksheets/sheet1.xml";
    bool ranOut = false;
    Outcome again;
    std::thread reader([&] {
        libdeflate_set_memory_allocator(noMemory, std::free);
        try {
            archive.read(sheet, Limit);
        } catch (const std::bad_alloc&) {
            ranOut = true;
        } catch (const Failure&) {
        }
        libdeflate_set_memory_allocator(std::malloc, std::free);
        again = outcomeOf([&] { return archive.read(sheet, Limit); });
    });
    reader.join();
    EXPECT_TRUE(ranOut);
    EXPECT_EQ(again, (Outcome{someSheet(), {}, false}));
}
