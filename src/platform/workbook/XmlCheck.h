#pragma once

#include "platform/workbook/Package.h"

#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The check every XML part of a package passes before it is read or copied: pugixml, which
// reads the parts, takes much that is not XML for XML (an entity it does not know, a "<" in an
// attribute, an attribute written twice, bytes that are not UTF-8, text after the root) and
// reads a part as UTF-8 whatever it is written in.
namespace workbook::package {

// Why a part is not XML as a package may hold it: what is wrong, and where, in words for the
// user; or tooCostly (no words) when checking it would take far more memory than any
// workbook's part.
struct NotXml {
    QString why;
    bool tooCostly = false;
};

// Checks a part's bytes, given a piece at a time, in one pass: well-formed XML with its
// namespaces, in UTF-8 or UTF-16 (with a byte-order mark, or declared: a part that begins with a
// zero byte, or with a character and a zero byte, is UTF-16 and must say so), its declaration of
// a version of XML 1 (1.0, 1.1, ...) naming the encoding it is written in, and no document type
// (which a package may not hold, and whose entities pugixml would not expand). Expat reads it,
// always as the encoding found here (it would take a part that begins otherwise for UTF-16 of
// its own accord); UTF-16 is made UTF-8 on the way, its surrogates checked. A part given whole
// is first scanned by the quick pass (XmlScan.h), and expat reads only what that pass cannot
// prove well-formed. Time is linear in the bytes, and the memory bounded (MemoryLimit): a part
// that needs more is tooCostly.
class XmlCheck {
public:
    // Far above what any real part takes (a megabyte or two: the piece expat is given with what
    // of the one before it has not read yet, and what the open elements' names and attributes
    // take).
    static constexpr std::size_t MemoryLimit = 32 * 1024 * 1024;

    // keepText: a part in UTF-16 keeps its text made UTF-8 (takeText()).
    explicit XmlCheck(bool keepText = false);
    ~XmlCheck();
    XmlCheck(const XmlCheck&) = delete;
    XmlCheck& operator=(const XmlCheck&) = delete;

    // Takes the next bytes; last with the final ones (which may be none). After a fault is
    // found, what follows is not read. Raises std::bad_alloc when the memory runs out.
    void feed(std::string_view bytes, bool last);
    // The fault found so far; once the last bytes are fed, none means the part is sound.
    const std::optional<NotXml>& fault() const { return fault_; }
    // Whether the part is in UTF-16, and how long its byte-order mark is.
    bool utf16() const { return encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be; }
    std::size_t markSize() const { return markSize_; }
    // The text of a part in UTF-16, made UTF-8 (keepText).
    std::string takeText() { return std::move(kept_); }
    // Once the flag is set, the check reads no more and finds nothing: for a check whose
    // outcome nobody waits for any more.
    void abandonWhen(const std::atomic<bool>& flag) { abandon_ = &flag; }

private:
    enum class Encoding : std::uint8_t { Unknown, Utf8, Utf16Le, Utf16Be };
    struct Parser;
    friend struct Parser;
    friend bool inUtf16(std::string_view bytes);
    void detect(std::string_view head);
    void fromUtf16(std::string_view bytes, bool last);
    void parse(std::string_view utf8, bool last);
    // Hands UTF-8 on to be checked: a whole part to the quick pass first, the rest to expat.
    void give(std::string_view utf8, bool last);
    bool leadIsSound(std::string_view utf8);
    // The rules on the declaration, and on the part as a whole once it is read.
    void declared(std::optional<std::string_view> version, std::optional<std::string_view> encoding);
    void ended();
    void fail(QString why, bool costly = false);
    bool abandoned() const { return abandon_ && abandon_->load(std::memory_order_relaxed); }

    std::unique_ptr<Parser> parser_;
    Encoding encoding_ = Encoding::Unknown;
    std::size_t markSize_ = 0;
    bool keepText_;
    bool encodingDeclared_ = false;
    std::string head_;    // the first bytes, until the encoding can be told
    std::string pending_; // UTF-8 not yet given to expat: it is given in large pieces
    std::string kept_;
    std::uint64_t offset_ = 0; // bytes of a UTF-16 part taken so far
    int odd_ = -1;             // a UTF-16 unit's first byte, kept to the next piece
    char16_t high_ = 0;        // a high surrogate, kept to the next unit
    std::uint64_t highAt_ = 0; // and where it began
    std::optional<NotXml> fault_;
    const std::atomic<bool>* abandon_ = nullptr;
};

// How a check of a part that found a fault fails: not well-formed, or too costly, naming it.
Failure failureOf(const QString& part, const NotXml& fault);

// Whether a part's bytes are UTF-16 (its byte-order mark, or "<?" written so).
bool inUtf16(std::string_view bytes);

// A part's bytes as the patcher parses them: UTF-8 with no byte-order mark, checked as XmlCheck
// checks them. Raises NotXml, and std::bad_alloc when the memory runs out.
std::string wellFormedUtf8(std::string bytes);

// Whether the package's entry of this name is an XML part: every ".xml" and ".rels" one. A
// legacy drawing (".vml") is not: the spreadsheet programs write it as loose HTML.
bool isXmlPart(std::string_view name);

} // namespace workbook::package
