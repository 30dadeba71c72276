#include "platform/workbook/XmlScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace workbook::package::xmlscan {

namespace {

using Byte = unsigned char;
using namespace std::string_view_literals;

// Bounds past which a part is left to expat: far beyond any real part (a tag of a few hundred
// bytes, a dozen elements open, a dozen namespaces), and low enough that what expat takes for
// a part the scan passes stays far within what the check lets it take.
constexpr std::size_t LongestTag = std::size_t(1) << 20;      // a start tag, '<' to '>'
constexpr std::size_t OpenNamesAtMost = std::size_t(4) << 20; // the open elements' names, 64 bytes more each
constexpr std::size_t OpenCost = 64;
constexpr std::size_t DeclaredAtMost = 256;  // namespaces declared on the open elements
constexpr std::size_t AttributesAtMost = 32; // on one element: their pairs are compared

constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view XmlnsNamespace = "http://www.w3.org/2000/xmlns/";

enum Kind : Byte { Other, Space, NameStart, NameRest, Colon };

// What a byte is in a name or between a tag's parts. Only ASCII names are read here.
constexpr std::array<Byte, 256> Kinds = [] {
    std::array<Byte, 256> k{};
    for (int c = 'a'; c <= 'z'; ++c)
        k[std::size_t(c)] = NameStart;
    for (int c = 'A'; c <= 'Z'; ++c)
        k[std::size_t(c)] = NameStart;
    k['_'] = NameStart;
    for (int c = '0'; c <= '9'; ++c)
        k[std::size_t(c)] = NameRest;
    k['.'] = NameRest;
    k['-'] = NameRest;
    k[':'] = Colon;
    for (const char c : {' ', '\t', '\n', '\r'})
        k[Byte(c)] = Space;
    return k;
}();

// The bytes a text runs over without a second look: printable ASCII but those that begin markup
// or a reference ('<', '&'), or may end a CDATA section that was never begun (']'), and the
// white space XML allows. An attribute value's are alike, with its quotes in place of ']'.
constexpr std::array<bool, 256> plainBytes(std::string_view stops) {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7f; ++c)
        plain[std::size_t(c)] = stops.find(char(c)) == std::string_view::npos;
    for (const char c : {'\t', '\n', '\r'})
        plain[Byte(c)] = true;
    return plain;
}
constexpr std::array<bool, 256> PlainText = plainBytes("<&]");
// A value's white space other than blanks is made blanks as it is read: looked at apart.
constexpr std::array<bool, 256> PlainValue = [] {
    std::array<bool, 256> plain = plainBytes("<&\"'");
    plain['\t'] = plain['\n'] = plain['\r'] = false;
    return plain;
}();

constexpr std::array<bool, 256> Spaces = [] {
    std::array<bool, 256> spaces{};
    for (const char c : {' ', '\t', '\n', '\r'})
        spaces[Byte(c)] = true;
    return spaces;
}();

// The bytes that go on with a name, its colon apart.
constexpr std::array<bool, 256> NameBytes = [] {
    std::array<bool, 256> name{};
    for (std::size_t c = 0; c < 256; ++c)
        name[c] = Kinds[c] == NameStart || Kinds[c] == NameRest;
    return name;
}();

bool isSpace(Byte b) {
    return Kinds[b] == Space;
}

// A character past ASCII at p, in well-formed UTF-8, that XML allows in any text: U+00A0 and
// up, but the surrogates, U+FFFE and U+FFFF (the C1 controls are left to expat). p goes past it.
bool wideCharacter(const Byte*& p, const Byte* end) {
    const Byte b = p[0];
    const auto follows = [&](std::ptrdiff_t n) {
        if (end - p < n)
            return false;
        for (std::ptrdiff_t i = 1; i < n; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        return true;
    };
    if (b >= 0xc2 && b < 0xe0) {
        if (!follows(2) || (b == 0xc2 && p[1] < 0xa0))
            return false;
        p += 2;
        return true;
    }
    if (b >= 0xe0 && b < 0xf0) {
        if (!follows(3))
            return false;
        const std::uint32_t c =
            (std::uint32_t(b & 0x0f) << 12) | (std::uint32_t(p[1] & 0x3f) << 6) | (p[2] & 0x3f);
        if (c < 0x800 || (c >= 0xd800 && c <= 0xdfff) || c >= 0xfffe)
            return false;
        p += 3;
        return true;
    }
    if (b >= 0xf0 && b < 0xf5) {
        if (!follows(4))
            return false;
        const std::uint32_t c = (std::uint32_t(b & 0x07) << 18) | (std::uint32_t(p[1] & 0x3f) << 12) |
                                (std::uint32_t(p[2] & 0x3f) << 6) | (p[3] & 0x3f);
        if (c < 0x10000 || c > 0x10ffff)
            return false;
        p += 4;
        return true;
    }
    return false; // a byte that follows, an overlong start, or past U+10FFFF
}

// A reference at p ('&'): one of the five entities every XML reader knows, or a reference to a
// character XML allows. p goes past its ';'.
bool reference(const Byte*& p, const Byte* end) {
    const Byte* q = p + 1;
    if (q < end && *q == '#') {
        ++q;
        std::uint32_t base = 10;
        if (q < end && *q == 'x') {
            base = 16;
            ++q;
        }
        std::uint32_t c = 0;
        int digits = 0;
        for (; q < end; ++q) {
            std::uint32_t d = 0;
            const Byte lower = *q | 0x20;
            if (*q >= '0' && *q <= '9')
                d = std::uint32_t(*q - '0');
            else if (base == 16 && lower >= 'a' && lower <= 'f')
                d = std::uint32_t(lower - 'a' + 10);
            else
                break;
            if (++digits > 7)
                return false; // past any character, or zeros a writer would not write
            c = c * base + d;
        }
        if (digits == 0 || q == end || *q != ';')
            return false;
        const bool allowed = c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) ||
                             (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
        if (!allowed)
            return false;
        p = q + 1;
        return true;
    }
    const std::string_view rest(reinterpret_cast<const char*>(q),
                                std::size_t(std::min<std::ptrdiff_t>(end - q, 5)));
    for (const std::string_view named : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (rest.substr(0, named.size()) == named) {
            p = q + named.size();
            return true;
        }
    return false;
}

// A name as namespaces read it: an ASCII name without a colon, or two joined by one. Its length
// (0 when there is none such at p) and where its colon is (0 without one).
inline std::size_t qualifiedName(const Byte* p, const Byte* end, std::size_t& colon) {
    colon = 0;
    if (p == end || Kinds[*p] != NameStart)
        return 0;
    const Byte* q = p + 1;
    for (;;) {
        while (q < end && NameBytes[*q])
            ++q;
        if (q == end || *q != ':')
            break;
        if (colon != 0 || q + 1 == end || Kinds[q[1]] != NameStart)
            return 0;
        colon = std::size_t(q - p);
        q += 2; // past the name start after it
    }
    // A byte past ASCII may go on with the name: expat knows the letters of every script.
    if (q < end && *q >= 0x80)
        return 0;
    return std::size_t(q - p);
}

// Two names alike; most that differ differ in their length or first letter.
inline bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

std::string_view view(const Byte* p, std::size_t n) {
    return {reinterpret_cast<const char*>(p), n};
}

struct Name {
    std::string_view text;
    std::size_t colon = 0; // where its prefix ends; 0 without one
    std::string_view prefix() const { return text.substr(0, colon); }
    std::string_view local() const { return colon ? text.substr(colon + 1) : text; }
};

class Scanner {
public:
    explicit Scanner(std::string_view utf8)
        : p_(reinterpret_cast<const Byte*>(utf8.data())), end_(p_ + utf8.size()) {}

    Outcome run() {
        Outcome out;
        if (startsWith("<?xml") && end_ - p_ > 5 && isSpace(p_[5])) {
            p_ += 5;
            out.declaration.emplace();
            if (!declaration(*out.declaration))
                return {};
        }
        skipSpace();
        if (end_ - p_ < 2 || *p_ != '<' || Kinds[p_[1]] != NameStart)
            return {};
        ++p_;
        if (!startTag())
            return {};
        if (!open_.empty() && !content())
            return {};
        skipSpace();
        out.sound = p_ == end_;
        return out;
    }

private:
    struct Open {
        std::string_view name;
        std::size_t declared; // the namespaces declared before it
    };
    struct Attribute {
        Name name;
        std::string_view value;
        bool plain = true; // neither a reference nor white space other than blanks in its value
    };
    struct Declared {
        std::string_view prefix, uri;
    };

    bool startsWith(std::string_view s) const {
        return std::size_t(end_ - p_) >= s.size() && std::memcmp(p_, s.data(), s.size()) == 0;
    }
    // Past the bytes table passes, from p: a pointer of its own, kept in a register.
    const Byte* over(const Byte* p, const std::array<bool, 256>& table) const {
        while (p < end_ && table[*p])
            ++p;
        return p;
    }
    bool skipSpace() {
        const Byte* from = p_;
        p_ = over(p_, Spaces);
        return p_ != from;
    }

    // The declaration's pseudo-attributes as expat takes them, after "<?xml".
    bool declaration(Declaration& d) {
        if (!pseudoAttribute("version", d.version) || !versionNumber(d.version))
            return false;
        std::string_view value;
        if (pseudoAttribute("encoding", value)) {
            if (Kinds[Byte(value.empty() ? 0 : value[0])] != NameStart || value[0] == '_')
                return false;
            d.encoding = value;
        }
        if (pseudoAttribute("standalone", value) && value != "yes"sv && value != "no"sv)
            return false;
        skipSpace();
        if (!startsWith("?>"))
            return false;
        p_ += 2;
        return true;
    }
    // 1.0, 1.1, ...: another version is the check's to tell.
    static bool versionNumber(std::string_view v) {
        return v.size() > 2 && v.substr(0, 2) == "1." &&
               std::all_of(v.begin() + 2, v.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    // White space, name, "=", a quoted value of letters, digits, ".", "_" and "-"; p goes past it
    // only when it is there.
    bool pseudoAttribute(std::string_view name, std::string_view& value) {
        const Byte* q = p_;
        const Byte* spaced = q;
        while (q < end_ && isSpace(*q))
            ++q;
        if (q == spaced || std::size_t(end_ - q) < name.size() ||
            std::memcmp(q, name.data(), name.size()) != 0)
            return false;
        q += name.size();
        while (q < end_ && isSpace(*q))
            ++q;
        if (q == end_ || *q != '=')
            return false;
        for (++q; q < end_ && isSpace(*q);)
            ++q;
        if (q == end_ || (*q != '"' && *q != '\''))
            return false;
        const Byte quote = *q++;
        const Byte* from = q;
        for (; q < end_ && *q != quote; ++q)
            if (Kinds[*q] != NameStart && Kinds[*q] != NameRest)
                return false;
        if (q == end_)
            return false;
        value = view(from, std::size_t(q - from));
        p_ = q + 1;
        return true;
    }

    // The hot part works on a position of its own, kept in a register, and answers the position
    // after what it read, or null where it is unsure.
    const Byte* spaces(const Byte* p) const { return over(p, Spaces); }

    // The elements' content, from after the root's start tag to after its end tag.
    bool content() {
        const Byte* p = p_;
        for (;;) {
            p = over(p, PlainText);
            if (p == end_)
                return false;
            switch (*p) {
            case '<':
                ++p;
                if (p < end_ && *p == '/') {
                    p = endTag(p + 1);
                    if (p && open_.empty()) {
                        p_ = p;
                        return true;
                    }
                } else {
                    p = startTag(p); // or a comment, a CDATA section, a processing instruction
                }
                if (!p)
                    return false;
                break;
            case '&':
                if (!reference(p, end_))
                    return false;
                break;
            case ']':
                if (end_ - p >= 3 && p[1] == ']' && p[2] == '>')
                    return false;
                ++p;
                break;
            default:
                if (*p < 0x80 || !wideCharacter(p, end_))
                    return false;
            }
        }
    }

    // After "</".
    const Byte* endTag(const Byte* p) {
        const Open& top = open_.back();
        const std::size_t n = top.name.size();
        if (std::size_t(end_ - p) < n || !same(top.name, view(p, n)))
            return nullptr;
        p = spaces(p + n);
        if (p == end_ || *p != '>')
            return nullptr;
        openNames_ -= n + OpenCost;
        if (declared_.size() != top.declared)
            declared_.resize(top.declared);
        open_.pop_back();
        return p + 1;
    }

    // After "<"; the root's too (run()).
    bool startTag() {
        p_ = startTag(p_);
        return p_ != nullptr;
    }
    const Byte* startTag(const Byte* p) {
        const Byte* tag = p - 1;
        Name element;
        element.text = view(p, qualifiedName(p, end_, element.colon));
        if (element.text.empty())
            return nullptr;
        p += element.text.size();
        attributes_.clear();
        namespaced_ = element.colon != 0;
        bool empty = false;
        for (;;) {
            const Byte* name = spaces(p);
            if (name == end_)
                return nullptr;
            if (*name == '>') {
                p = name + 1;
                break;
            }
            if (*name == '/') {
                if (end_ - name < 2 || name[1] != '>')
                    return nullptr;
                p = name + 2;
                empty = true;
                break;
            }
            if (name == p || attributes_.size() == AttributesAtMost || !(p = attribute(name)))
                return nullptr;
        }
        if (std::size_t(p - tag) > LongestTag)
            return nullptr;
        const std::size_t before = declared_.size();
        if (!namespaces(element))
            return nullptr;
        if (empty) {
            if (declared_.size() != before)
                declared_.resize(before);
            return p;
        }
        openNames_ += element.text.size() + OpenCost;
        if (openNames_ > OpenNamesAtMost)
            return nullptr;
        open_.push_back({element.text, before});
        return p;
    }

    // An attribute, at its name.
    const Byte* attribute(const Byte* p) {
        Attribute& a = attributes_.added();
        a.plain = true;
        a.name.text = view(p, qualifiedName(p, end_, a.name.colon));
        if (a.name.text.empty())
            return nullptr;
        p = spaces(p + a.name.text.size());
        if (p == end_ || *p != '=')
            return nullptr;
        p = spaces(p + 1);
        if (p == end_ || (*p != '"' && *p != '\''))
            return nullptr;
        const Byte quote = *p++;
        const Byte* from = p;
        for (;;) {
            p = over(p, PlainValue);
            if (p == end_)
                return nullptr;
            if (*p == quote)
                break;
            if (*p == '&') {
                if (!reference(p, end_))
                    return nullptr;
                a.plain = false;
            } else if (*p == '"' || *p == '\'') {
                ++p;
            } else if (isSpace(*p)) {
                ++p;
                a.plain = false;
            } else if (*p < 0x80 || !wideCharacter(p, end_)) {
                return nullptr; // '<', or a control character
            }
        }
        a.value = view(from, std::size_t(p - from));
        // Only a name with a prefix, or one that declares a namespace, has namespaces to look at.
        if (a.name.colon != 0 || a.name.text == "xmlns"sv)
            namespaced_ = true;
        return p + 1;
    }

    // The namespaces the element declares, then its name's and its attributes' prefixes, each
    // declared; no attribute twice, by its name as written nor by its namespace and local name.
    bool namespaces(const Name& element) {
        if (!namespaced_) {
            for (std::size_t i = 1; i < attributes_.size(); ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (same(attributes_[j].name.text, attributes_[i].name.text))
                        return false;
            return true;
        }
        for (const Attribute& a : attributes_) {
            const bool byDefault = a.name.colon == 0 && a.name.text == "xmlns"sv;
            if (!byDefault && a.name.prefix() != "xmlns"sv)
                continue;
            const std::string_view prefix = byDefault ? std::string_view() : a.name.local();
            // A reserved prefix or namespace, a prefix undeclared, or a namespace read otherwise
            // than written: expat tells whether it may be so.
            if (prefix == "xml"sv || prefix == "xmlns"sv || (!byDefault && a.value.empty()) || !a.plain ||
                a.value == XmlNamespace || a.value == XmlnsNamespace || declared_.size() == DeclaredAtMost)
                return false;
            declared_.push_back({prefix, a.value});
        }
        if (element.colon != 0 && (element.prefix() == "xml"sv || element.prefix() == "xmlns"sv ||
                                   uriOf(element.prefix()).data() == nullptr))
            return false;
        resolved_.clear();
        for (std::size_t i = 0; i < attributes_.size(); ++i) {
            const Name& name = attributes_[i].name;
            for (std::size_t j = 0; j < i; ++j)
                if (same(attributes_[j].name.text, name.text))
                    return false;
            if (name.colon == 0 || name.prefix() == "xmlns"sv)
                continue;
            const std::string_view uri = name.prefix() == "xml"sv ? XmlNamespace : uriOf(name.prefix());
            if (uri.data() == nullptr)
                return false;
            for (const auto& [otherUri, otherLocal] : resolved_)
                if (otherUri == uri && otherLocal == name.local())
                    return false;
            resolved_.push_back({uri, name.local()});
        }
        return true;
    }

    // The namespace a prefix stands for where it is, or a null view when none is declared.
    std::string_view uriOf(std::string_view prefix) const {
        for (auto d = declared_.rbegin(); d != declared_.rend(); ++d)
            if (!d->prefix.empty() && d->prefix == prefix)
                return d->uri;
        return {};
    }

    const Byte* p_;
    const Byte* end_;
    std::vector<Open> open_;
    std::size_t openNames_ = 0;
    std::vector<Declared> declared_;
    // The element's attributes, few: held in place, each written where it stays.
    struct Attributes {
        std::array<Attribute, AttributesAtMost> held;
        std::size_t count = 0;
        std::size_t size() const { return count; }
        void clear() { count = 0; }
        Attribute& added() { return held[count++]; }
        const Attribute& operator[](std::size_t i) const { return held[i]; }
        const Attribute* begin() const { return held.data(); }
        const Attribute* end() const { return held.data() + count; }
    } attributes_;
    bool namespaced_ = false; // the element's name or an attribute's has a prefix, or one declares
    std::vector<std::pair<std::string_view, std::string_view>> resolved_;
};

} // namespace

Outcome scan(std::string_view utf8) {
    return Scanner(utf8).run();
}

} // namespace workbook::package::xmlscan
