#include "platform/workbook/XmlCheck.h"

#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XmlScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <new>

namespace workbook::package {

namespace {

// UTF-8 is given to expat in pieces of this much, those that come smaller gathered: expat 2.5
// reads a token cut between two pieces again from its start with each piece, so small pieces
// would make a long token cost its length squared (a token is at most what MemoryLimit holds),
// and it copies each piece into a buffer of its own, so large ones would cost their size (on a
// helper thread, memory its arena keeps).
constexpr std::size_t ParsePiece = 1024 * 1024;

// What a parser's memory comes to, counted by the memory functions it is made with. They take
// no argument to tell which parser asks, so the check sets the one it runs for this thread
// whenever it calls expat (every call is made on the calling thread and returns there).
struct Budget {
    std::size_t used = 0;
    bool over = false;
};
thread_local Budget* current = nullptr; // no destructor: nothing to register as a thread starts

class Charged {
public:
    explicit Charged(Budget& b) : saved_(current) { current = &b; }
    ~Charged() { current = saved_; }
    Charged(const Charged&) = delete;
    Charged& operator=(const Charged&) = delete;

private:
    Budget* saved_;
};

// Each block carries its size in front of it, so a free can give back what it took.
constexpr std::size_t Header = alignof(std::max_align_t);

bool affordable(std::size_t more) {
    Budget* b = current;
    if (b && more > XmlCheck::MemoryLimit - std::min(b->used, XmlCheck::MemoryLimit)) {
        b->over = true;
        return false;
    }
    return true;
}

void* countedMalloc(std::size_t n) {
    if (!affordable(n))
        return nullptr;
    auto* p = static_cast<char*>(std::malloc(n + Header));
    if (!p)
        return nullptr;
    std::memcpy(p, &n, sizeof n);
    if (current)
        current->used += n;
    return p + Header;
}

void countedFree(void* block) {
    if (!block)
        return;
    char* p = static_cast<char*>(block) - Header;
    std::size_t n = 0;
    std::memcpy(&n, p, sizeof n);
    if (current)
        current->used -= std::min(n, current->used);
    std::free(p);
}

void* countedRealloc(void* block, std::size_t n) {
    if (!block)
        return countedMalloc(n);
    char* p = static_cast<char*>(block) - Header;
    std::size_t old = 0;
    std::memcpy(&old, p, sizeof old);
    if (n > old && !affordable(n - old))
        return nullptr;
    auto* moved = static_cast<char*>(std::realloc(p, n + Header));
    if (!moved)
        return nullptr;
    std::memcpy(moved, &n, sizeof n);
    if (current)
        current->used = current->used - std::min(old, current->used) + n;
    return moved + Header;
}

const XML_Memory_Handling_Suite Counted{countedMalloc, countedRealloc, countedFree};

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'a' && x <= 'z' ? x - 32 : x) == (y >= 'a' && y <= 'z' ? y - 32 : y);
           });
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

} // namespace

struct XmlCheck::Parser {
    XmlCheck& owner;
    Budget budget;
    XML_Parser p = nullptr;

    explicit Parser(XmlCheck& o) : owner(o) {
        const Charged charged(budget);
        // Told UTF-8 (what it is given), so the declaration is the check's to judge; namespaces
        // processed, so a prefix never declared, or one attribute written twice under two
        // prefixes of one namespace, is found.
        p = XML_ParserCreate_MM("UTF-8", &Counted, "\x01");
        if (!p)
            throw std::bad_alloc();
        XML_SetUserData(p, this);
        XML_SetXmlDeclHandler(p, &Parser::declaration);
        XML_SetStartDoctypeDeclHandler(p, &Parser::documentType);
    }
    ~Parser() {
        const Charged charged(budget);
        XML_ParserFree(p);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    void stop(QString why) {
        owner.fail(std::move(why));
        XML_StopParser(p, XML_FALSE);
    }

    // The declaration's rules are the check's own, alike for a part the quick pass read.
    static void XMLCALL declaration(void* self, const XML_Char* version, const XML_Char* encoding, int) {
        auto& parser = *static_cast<Parser*>(self);
        parser.owner.declared(version ? std::string_view(version) : std::optional<std::string_view>(),
                              encoding ? std::string_view(encoding) : std::optional<std::string_view>());
        if (parser.owner.fault_)
            XML_StopParser(parser.p, XML_FALSE);
    }

    // A package's parts hold no document type; its entities pugixml would not expand.
    static void XMLCALL documentType(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& parser = *static_cast<Parser*>(self);
        parser.stop(QString(msg::XmlDocumentType));
    }

    // Expat copies what it is given into a buffer of its own, which holds the piece and what of
    // the one before it is not read yet: a long text costs no more than its pieces.
    void parse(std::string_view utf8, bool last) {
        const Charged charged(budget);
        do {
            if (owner.abandoned())
                return;
            const std::size_t n = std::min(utf8.size(), ParsePiece);
            const bool final = last && n == utf8.size();
            if (XML_Parse(p, utf8.data(), int(n), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
                failed();
                return;
            }
            utf8.remove_prefix(n);
        } while (!utf8.empty());
        if (last && !owner.fault_ && !owner.abandoned())
            owner.ended();
    }

    void failed() {
        if (owner.fault_)
            return; // stopped by a handler, which told why
        const XML_Error code = XML_GetErrorCode(p);
        // Past what a part may cost, or the memory ran out: told apart, as the update tells them.
        if (budget.over) {
            owner.fail(QString(), true);
            return;
        }
        if (code == XML_ERROR_NO_MEMORY)
            throw std::bad_alloc();
        owner.fail(QString(msg::XmlFaultAt)
                       .arg(QString::fromUtf8(XML_ErrorString(code)))
                       .arg(XML_GetCurrentLineNumber(p))
                       .arg(XML_GetCurrentColumnNumber(p) + 1));
    }
};

XmlCheck::XmlCheck(bool keepText) : keepText_(keepText) {}

XmlCheck::~XmlCheck() = default;

void XmlCheck::fail(QString why, bool costly) {
    if (!fault_)
        fault_ = NotXml{std::move(why), costly};
}

// The encoding, from the byte-order mark or, without one, from where the first character's zero
// byte lies: every part begins with an ASCII character ("<", or white space), which UTF-16
// writes with a zero byte, before it in big-endian order and after it in little-endian.
void XmlCheck::detect(std::string_view head) {
    const auto starts = [head](std::string_view with) { return head.substr(0, with.size()) == with; };
    using namespace std::string_view_literals;
    if (starts("\xef\xbb\xbf"sv)) {
        encoding_ = Encoding::Utf8;
        markSize_ = 3;
    } else if (starts("\xff\xfe"sv)) {
        encoding_ = Encoding::Utf16Le;
        markSize_ = 2;
    } else if (starts("\xfe\xff"sv)) {
        encoding_ = Encoding::Utf16Be;
        markSize_ = 2;
    } else if (head.size() >= 2 && head[0] == '\0' && head[1] != '\0') {
        encoding_ = Encoding::Utf16Be;
    } else if (head.size() >= 2 && head[0] != '\0' && head[1] == '\0') {
        encoding_ = Encoding::Utf16Le;
    } else {
        encoding_ = Encoding::Utf8;
    }
}

bool inUtf16(std::string_view bytes) {
    XmlCheck check;
    check.detect(bytes);
    return check.utf16();
}

void XmlCheck::feed(std::string_view bytes, bool last) {
    if (fault_ || abandoned())
        return;
    if (encoding_ == Encoding::Unknown) {
        // The first four bytes tell the encoding; fewer are kept until they come.
        std::string_view from = bytes;
        if (!head_.empty() || (bytes.size() < 4 && !last)) {
            head_.append(bytes);
            if (head_.size() < 4 && !last)
                return;
            from = head_;
        }
        detect(from);
        offset_ = markSize_;
        from.remove_prefix(std::min(markSize_, from.size()));
        if (utf16())
            fromUtf16(from, last);
        else
            parse(from, last);
        head_.clear();
        return;
    }
    if (utf16())
        fromUtf16(bytes, last);
    else
        parse(bytes, last);
}

void XmlCheck::parse(std::string_view utf8, bool last) {
    if (pending_.empty() && (last || utf8.size() >= ParsePiece)) {
        give(utf8, last);
        return;
    }
    pending_.append(utf8);
    if (last || pending_.size() >= ParsePiece) {
        give(pending_, last);
        pending_.clear();
    }
}

void XmlCheck::fromUtf16(std::string_view bytes, bool last) {
    const bool little = encoding_ == Encoding::Utf16Le;
    std::string& out = keepText_ ? kept_ : pending_;
    out.reserve(out.size() + bytes.size() / 2 * 3 / 2);
    for (const char byte : bytes) {
        ++offset_;
        if (odd_ < 0) {
            odd_ = static_cast<unsigned char>(byte);
            continue;
        }
        const unsigned b = static_cast<unsigned char>(byte);
        const auto unit = char16_t(little ? (b << 8) | unsigned(odd_) : (unsigned(odd_) << 8) | b);
        odd_ = -1;
        const std::uint64_t at = offset_ - 2; // where the unit begins
        if (high_) {
            if (unit < 0xdc00 || unit > 0xdfff) {
                fail(QString(msg::XmlHalfACharacter).arg(highAt_));
                return;
            }
            appendUtf8(out, 0x10000 + ((char32_t(high_) - 0xd800) << 10) + (char32_t(unit) - 0xdc00));
            high_ = 0;
        } else if (unit >= 0xd800 && unit <= 0xdbff) {
            high_ = unit;
            highAt_ = at;
        } else if (unit >= 0xdc00 && unit <= 0xdfff) {
            fail(QString(msg::XmlHalfACharacter).arg(at));
            return;
        } else {
            appendUtf8(out, unit);
        }
    }
    if (last && (odd_ >= 0 || high_)) {
        fail(QString(msg::XmlCutCharacter));
        return;
    }
    if (keepText_) {
        if (last)
            give(kept_, true);
        return;
    }
    if (last || pending_.size() >= ParsePiece) {
        give(pending_, last);
        pending_.clear();
    }
}

// The first UTF-8 given comes whole, or at least a piece of ParsePiece: its first bytes tell.
bool XmlCheck::leadIsSound(std::string_view utf8) {
    using namespace std::string_view_literals;
    const auto starts = [utf8](std::string_view with) { return utf8.substr(0, with.size()) == with; };
    // A zero byte, or a second mark, where expat would take the rest for UTF-16 or its mark;
    // neither is a character any part may begin with.
    std::size_t at = 0;
    if (utf8.size() > 1 && utf8[0] != '\0' && utf8[1] == '\0')
        at = 1;
    else if (!(starts("\xef\xbb\xbf"sv) || starts("\xfe\xff"sv) || starts("\xff\xfe"sv) || starts("\0"sv)))
        return true;
    fail(QString(msg::XmlFaultAt)
             .arg(QString::fromUtf8(XML_ErrorString(XML_ERROR_INVALID_TOKEN)))
             .arg(1)
             .arg(at + 1));
    return false;
}

void XmlCheck::give(std::string_view utf8, bool last) {
    if (!parser_) {
        if (!leadIsSound(utf8))
            return;
        // A part given whole: the quick pass spares expat a part it can prove well-formed.
        if (last) {
            if (abandoned())
                return;
            const xmlscan::Outcome quick = xmlscan::scan(utf8);
            if (quick.sound) {
                if (quick.declaration)
                    declared(quick.declaration->version, quick.declaration->encoding);
                if (!fault_)
                    ended();
                return;
            }
        }
        parser_ = std::make_unique<Parser>(*this);
    }
    parser_->parse(utf8, last);
}

// The version one of XML 1, and the encoding named the one the part is written in, one a package
// may hold.
void XmlCheck::declared(std::optional<std::string_view> version, std::optional<std::string_view> encoding) {
    const auto digits = [](std::string_view v) {
        return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (version && !(version->substr(0, 2) == "1." && digits(version->substr(2)))) {
        fail(QString(msg::XmlUnknownVersion)
                 .arg(QString::fromUtf8(version->data(), qsizetype(version->size()))));
        return;
    }
    if (!encoding)
        return;
    const std::string_view declared = *encoding;
    const QString name = QString::fromUtf8(declared.data(), qsizetype(declared.size()));
    if (utf16()) {
        const bool little = encoding_ == Encoding::Utf16Le;
        if (!sameName(declared, "UTF-16") && !sameName(declared, little ? "UTF-16LE" : "UTF-16BE"))
            fail(QString(msg::XmlDeclaresAnother).arg(name, QStringLiteral("UTF-16")));
    } else if (!sameName(declared, "UTF-8")) {
        if (sameName(declared.substr(0, 6), "UTF-16"))
            fail(QString(msg::XmlDeclaresAnother).arg(name, QStringLiteral("UTF-8")));
        else
            fail(QString(msg::XmlEncodingNotAllowed).arg(name));
    }
    encodingDeclared_ = true;
}

// UTF-16 without its mark is told by its declaration alone: a part with neither is refused, as
// the readers that would take it for another encoding would read it wrong.
void XmlCheck::ended() {
    if (utf16() && markSize_ == 0 && !encodingDeclared_)
        fail(QString(msg::XmlUnmarkedUtf16));
}

Failure failureOf(const QString& part, const NotXml& fault) {
    if (fault.tooCostly)
        return Failure{QString(msg::PartTooLarge).arg(part), false, {}, Failure::Xml::TooCostly};
    return Failure{QString(msg::PartNotXml).arg(part, fault.why), false, {}, Failure::Xml::NotWellFormed};
}

std::string wellFormedUtf8(std::string bytes) {
    XmlCheck check(true);
    check.feed(bytes, true);
    if (check.fault())
        throw *check.fault();
    if (check.utf16())
        return check.takeText();
    bytes.erase(0, check.markSize());
    return bytes;
}

bool isXmlPart(std::string_view name) {
    const auto endsWith = [name](std::string_view tail) {
        return name.size() >= tail.size() && sameName(name.substr(name.size() - tail.size()), tail);
    };
    return endsWith(".xml") || endsWith(".rels");
}

} // namespace workbook::package
