#include "HandMadeZip.h"
#include "TextBytes.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/XmlCheck.h"
#include "platform/workbook/XmlScan.h"
#include "platform/workbook/ZipXml.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <expat.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace workbook;
using namespace workbook::package;

namespace {

const std::string Declared8 = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
const std::string Declared16 = R"(<?xml version="1.0" encoding="UTF-16" standalone="yes"?>)";

using fixtures::utf16;

// The units given as UTF-16LE bytes, unchecked: halves of characters included.
std::string units16(std::initializer_list<char16_t> units) {
    std::string out;
    for (const char16_t u : units) {
        out += char(u & 0xff);
        out += char(u >> 8);
    }
    return out;
}

// What the check finds given the bytes whole, or a piece at a time.
std::optional<NotXml> faultOf(const std::string& bytes, std::size_t piece = 0) {
    if (piece == 0) {
        try {
            wellFormedUtf8(bytes);
            return std::nullopt;
        } catch (const NotXml& n) {
            return n;
        }
    }
    XmlCheck check;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        check.feed(std::string_view(bytes).substr(at, piece), false);
    check.feed({}, true);
    return check.fault();
}

QString at(const char* expatWords, int line, int column) {
    return QString(msg::XmlFaultAt).arg(QString::fromLatin1(expatWords)).arg(line).arg(column);
}

} // namespace

// Every shape of ill-formed XML pugixml takes for XML is found, with what is wrong and where (in
// expat's words: the XML reader's), alike whether the part comes whole or a byte or three at a
// time.
TEST(XmlCheck, IllFormedPartsAreFoundWithWhatAndWhere) {
    const struct {
        const char* name;
        std::string bytes;
        QString why;
    } cases[] = {
        {"an undefined entity in text", R"(<c><f>IF(C21&t;"",C21,"")</f></c>)",
         at("undefined entity", 1, 13)},
        {"an undefined entity in an attribute", R"(<c><x a="&t;"/></c>)", at("undefined entity", 1, 4)},
        {"< in an attribute", R"(<c x="a<b"/>)", at("not well-formed (invalid token)", 1, 8)},
        {"an attribute twice", R"(<c r="A1" r="A2"/>)", at("duplicate attribute", 1, 11)},
        {"an attribute twice under two prefixes of one namespace",
         R"(<c xmlns:p="u" xmlns:q="u" p:x="1" q:x="2"/>)", at("duplicate attribute", 1, 1)},
        {"a prefix never declared", "<x:c/>", at("unbound prefix", 1, 1)},
        {"a prefix undeclared", R"(<c xmlns:p=""/>)", at("must not undeclare prefix", 1, 1)},
        {"a UTF-8 sequence cut short", "<t>\xc3</t>", at("not well-formed (invalid token)", 1, 4)},
        {"an overlong UTF-8 sequence of two bytes", "<t>\xc0\xaf</t>",
         at("not well-formed (invalid token)", 1, 4)},
        {"an overlong UTF-8 sequence of three bytes", "<t>\xe0\x80\xaf</t>",
         at("not well-formed (invalid token)", 1, 4)},
        {"a surrogate in UTF-8", "<t>\xed\xa0\x80</t>", at("not well-formed (invalid token)", 1, 4)},
        {"a code point past U+10FFFF", "<t>\xf4\x90\x80\x80</t>",
         at("not well-formed (invalid token)", 1, 4)},
        {"U+FFFE", "<t>\xef\xbf\xbe</t>", at("not well-formed (invalid token)", 1, 4)},
        {"a control character", "<t>\x01</t>", at("not well-formed (invalid token)", 1, 4)},
        {"a reference to a control character", "<t>&#1;</t>",
         at("reference to invalid character number", 1, 4)},
        {"a reference to a surrogate", "<t>&#xD800;</t>", at("reference to invalid character number", 1, 4)},
        {"a reference to U+FFFE", "<t>&#xFFFE;</t>", at("reference to invalid character number", 1, 4)},
        {"a mismatched end tag", "<row><c></row></c>", at("mismatched tag", 1, 11)},
        {"an element left open", "<row><c>", at("no element found", 1, 9)},
        {"two roots", "<a/><b/>", at("junk after document element", 1, 5)},
        {"text after the root", "<a/>\nx", at("junk after document element", 2, 1)},
        {"a second declaration", R"(<a><?xml version="1.0"?></a>)",
         at("XML or text declaration not at start of entity", 1, 4)},
        {"two dashes in a comment", "<a><!-- a -- b --></a>", at("not well-formed (invalid token)", 1, 13)},
        {"]]> in text", "<a>]]></a>", at("not well-formed (invalid token)", 1, 6)},
        {"nothing", "", at("no element found", 1, 1)},
        {"a position counted in characters", Declared8 + "\n<t>\xc3\xa9\xf0\x9f\x90\x95&t;</t>",
         at("undefined entity", 2, 6)},
        {"a document type with its entities", R"(<!DOCTYPE a [<!ENTITY t "x">]><a>&t;</a>)",
         QString(msg::XmlDocumentType)},
        // Encodings: the declaration must name what the part is written in, and one a package
        // may hold.
        {"UTF-8 declared UTF-16 (as the update saved a UTF-16 part)", Declared16 + "<a/>",
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-16"), QString("UTF-8"))},
        {"UTF-8 with its mark, declared UTF-16", "\xef\xbb\xbf" + Declared16 + "<a/>",
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-16"), QString("UTF-8"))},
        {"UTF-16LE with its mark, declared UTF-8", utf16(Declared8 + "<a/>", true),
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-8"), QString("UTF-16"))},
        {"UTF-16BE with its mark, declared UTF-8", utf16(Declared8 + "<a/>", false),
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-8"), QString("UTF-16"))},
        {"UTF-16LE declared UTF-16BE", utf16(R"(<?xml version="1.0" encoding="UTF-16BE"?><a/>)", true, false),
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-16BE"), QString("UTF-16"))},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>",
         QString(msg::XmlEncodingNotAllowed).arg(QString("ISO-8859-1"))},
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>",
         QString(msg::XmlEncodingNotAllowed).arg(QString("windows-1252"))},
        {"a high surrogate alone in UTF-16",
         "\xff\xfe" + units16({u'<', u'a', u'>', 0xd800, u'x', u'<', u'/', u'a', u'>'}),
         QString(msg::XmlHalfACharacter).arg(8)},
        {"a low surrogate alone in UTF-16",
         "\xff\xfe" + units16({u'<', u'a', u'>', 0xdc00, u'<', u'/', u'a', u'>'}),
         QString(msg::XmlHalfACharacter).arg(8)},
        {"UTF-16 ending within a character", utf16("<a/>", true) + "\n", QString(msg::XmlCutCharacter)},
        {"UTF-16 ending with a high surrogate", "\xff\xfe" + units16({u'<', u'a', u'/', u'>', 0xd83d}),
         QString(msg::XmlCutCharacter)},
        {"an undefined entity in UTF-16BE", utf16(Declared16 + "\n<t>\xc3\xa9&t;</t>", false),
         at("undefined entity", 2, 5)},
        // A declaration of a version XML has not, however well-formed the rest.
        {"version 1.p", R"(<?xml version="1.p" encoding="UTF-8"?><a/>)",
         QString(msg::XmlUnknownVersion).arg(QString("1.p"))},
        {"version 2.0", R"(<?xml version="2.0"?><a/>)", QString(msg::XmlUnknownVersion).arg(QString("2.0"))},
        {"version 1.", R"(<?xml version="1."?><a/>)", QString(msg::XmlUnknownVersion).arg(QString("1."))},
        // UTF-16 without its mark is UTF-16 only by its declaration: read as a part in UTF-8 it
        // would be taken for another encoding by expat and for no XML by the parser.
        {"UTF-16LE with neither mark nor declaration", utf16("<a/>", true, false),
         QString(msg::XmlUnmarkedUtf16)},
        {"UTF-16BE with neither mark nor declaration", utf16("<a/>", false, false),
         QString(msg::XmlUnmarkedUtf16)},
        {"UTF-16LE with neither, white space first", utf16("\n<a/>", true, false),
         QString(msg::XmlUnmarkedUtf16)},
        {"UTF-16LE unmarked, declaring a version alone", utf16(R"(<?xml version="1.0"?><a/>)", true, false),
         QString(msg::XmlUnmarkedUtf16)},
        // What expat would take for a mark or for UTF-16 after the part's own mark.
        {"UTF-8's mark, then UTF-16", "\xef\xbb\xbf" + utf16("<a/>", true, false),
         at("not well-formed (invalid token)", 1, 2)},
        {"UTF-8's mark twice", "\xef\xbb\xbf\xef\xbb\xbf<a/>", at("not well-formed (invalid token)", 1, 1)},
        {"UTF-16's mark twice", "\xff\xfe" + utf16("<a/>", true),
         at("not well-formed (invalid token)", 1, 1)},
        {"UTF-8's mark, then UTF-16's", "\xef\xbb\xbf" + utf16("<a/>", false),
         at("not well-formed (invalid token)", 1, 1)},
        {"zero bytes first", std::string("\0\0<a/>", 6), at("not well-formed (invalid token)", 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
            SCOPED_TRACE(piece);
            const std::optional<NotXml> fault = faultOf(c.bytes, piece);
            ASSERT_TRUE(fault.has_value());
            EXPECT_EQ(fault->why.toStdString(), c.why.toStdString());
            EXPECT_FALSE(fault->tooCostly);
        }
    }
}

// A part reads the same in every encoding a package may hold it in: UTF-8 with its mark or
// without, UTF-16 of either order with its mark or declared, characters past the first plane
// included; the text comes out UTF-8, the mark dropped.
TEST(XmlCheck, SoundPartsReadAlikeInEveryEncoding) {
    const std::string body =
        "<sst xmlns=\"u\"><si><t>Zo\xc3\xab \xf0\x9f\x90\x95 \xe6\x97\xa5 &amp; &#x1F415;</t></si>"
        "<si><t xml:space=\"preserve\"> x </t></si></sst>";
    const std::string undeclared = R"(<?xml version="1.0"?>)";
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8", body, body},
        {"UTF-8 declared", Declared8 + body, Declared8 + body},
        {"UTF-8 declared in lower case", R"(<?xml version="1.0" encoding="utf-8"?>)" + body,
         R"(<?xml version="1.0" encoding="utf-8"?>)" + body},
        {"UTF-8 with its mark", "\xef\xbb\xbf" + Declared8 + body, Declared8 + body},
        {"UTF-16LE with its mark", utf16(Declared16 + body, true), Declared16 + body},
        {"UTF-16BE with its mark", utf16(Declared16 + body, false), Declared16 + body},
        {"UTF-16LE with its mark, undeclared", utf16(body, true), body},
        {"UTF-16LE declared, without its mark", utf16(Declared16 + body, true, false), Declared16 + body},
        {"UTF-16BE declared, without its mark", utf16(Declared16 + body, false, false), Declared16 + body},
        {"UTF-16LE declared so", utf16(R"(<?xml version="1.0" encoding="UTF-16LE"?>)" + body, true, false),
         R"(<?xml version="1.0" encoding="UTF-16LE"?>)" + body},
        {"UTF-16 of a version alone", utf16(undeclared + body, false), undeclared + body},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wellFormedUtf8(c.bytes), c.text);
        for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(1000)})
            EXPECT_FALSE(faultOf(c.bytes, piece).has_value()) << piece;
    }
}

// Parsed, a part read in UTF-16 declares the UTF-8 it is held and written in.
TEST(XmlCheck, APartParsedFromUtf16DeclaresUtf8) {
    const std::string body = "<a>\xc3\xa9</a>";
    for (const bool little : {true, false}) {
        pugi::xml_document doc;
        ASSERT_TRUE(parseXml(doc, utf16(Declared16 + body, little)));
        EXPECT_EQ(xmlText(doc), R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" + body);
    }
    pugi::xml_document doc;
    EXPECT_FALSE(parseXml(doc, "<a>&t;</a>"));
    EXPECT_FALSE(parseXml(doc, Declared16 + body));
}

// What checking a part may take is bounded whatever the part holds: elements nested far
// deeper, or names far more, than any workbook's, and a token far longer, are too costly;
// a long text is not, however it comes.
TEST(XmlCheck, WhatACheckTakesIsBounded) {
    std::string deep;
    for (int i = 0; i < 1000000; ++i)
        deep += "<a>";
    std::string names = "<a";
    for (int i = 0; i < 1000000; ++i)
        names += " n" + std::to_string(i) + "=\"\"";
    names += "/>";
    const std::string longAttribute = "<a b=\"" + std::string(40u << 20, 'x') + "\"/>";
    const std::string longText = "<a>" + std::string(40u << 20, 'x') + "</a>";
    for (const std::size_t piece : {std::size_t(0), std::size_t(256 * 1024)}) {
        SCOPED_TRACE(piece);
        for (const std::string* costly : std::vector<const std::string*>{&deep, &names, &longAttribute}) {
            const std::optional<NotXml> fault = faultOf(*costly, piece);
            ASSERT_TRUE(fault.has_value());
            EXPECT_TRUE(fault->tooCostly);
            EXPECT_TRUE(fault->why.isEmpty());
        }
        EXPECT_FALSE(faultOf(longText, piece).has_value());
    }
}

TEST(XmlCheck, XmlPartsAreToldByTheirNames) {
    for (const char* xml : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                            "xl/_rels/workbook.xml.rels", "xl/worksheets/SHEET1.XML", "customXml/item1.xml"})
        EXPECT_TRUE(isXmlPart(xml)) << xml;
    for (const char* other : {"xl/drawings/vmlDrawing1.vml", "xl/media/image1.png", "xl/vbaProject.bin",
                              "mimetype", "xml", "a.xmlx"})
        EXPECT_FALSE(isXmlPart(other)) << other;
}

namespace {

// The oracle of the quick pass: expat alone, reading with namespaces as the check has it read,
// a document type refused. Whether it finds the part well-formed.
bool expatPasses(const std::string& utf8) {
    XML_Parser p = XML_ParserCreateNS("UTF-8", '\x01');
    bool documentType = false;
    XML_SetUserData(p, &documentType);
    XML_SetStartDoctypeDeclHandler(p, [](void* seen, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        *static_cast<bool*>(seen) = true;
    });
    const bool passes =
        XML_Parse(p, utf8.data(), int(utf8.size()), XML_TRUE) == XML_STATUS_OK && !documentType;
    XML_ParserFree(p);
    return passes;
}

// Parts as the program and other programs write them: every XML part of a book the program
// saves, and shapes of the XML a package may hold that it does not write (prefixes, namespaces
// declared on the way, references, characters past ASCII, white space and quotes of each kind).
std::vector<std::string> seedParts() {
    std::vector<std::string> parts{
        R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
        "\n<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" xmlns:mc=\"u:mc\" "
        "mc:Ignorable=\"x14ac\" xmlns:x14ac=\"u:ac\"><x:sheetData><x:row r=\"22\" x14ac:dyDescent=\"0.25\">"
        "<x:c r=\"B22\" t=\"inlineStr\"><x:is><x:t xml:space=\"preserve\"> Zo\xc3\xab &amp; "
        "&lt;&#233;&#x1F415;"
        "\xf0\x9f\x90\x95\xe6\x97\xa5 ]] > </x:t></x:is></x:c><x:c "
        "r='C22'><x:f>IF(B22&lt;&gt;\"\",B22,\"\")</x:f>"
        "<x:v>1</x:v></x:c></x:row></x:sheetData><x:legacyDrawing r:id=\"rId1\"/></x:worksheet>",
        "<a xmlns:p='u' xmlns:q=\"u\" p:x='1' q:y=\"2\" y = '&quot;'>\r\n<p:b xmlns:p='w' "
        "p:y=\"3\"/>\t<c/></a>\n",
        "<a xmlns=\"u\"><b xmlns=\"\" c=\"&apos;&gt;\"/></a>",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    workbook::Workbook book;
    workbook::Sheet& sheet = book.addSheet(QStringLiteral("Alpha & <Co>"));
    sheet.writeText(3, 1, QStringLiteral("C.2"));
    sheet.writeFormula(22, 6, QStringLiteral(R"(=IF(F21<>"",F21,""))"), QStringLiteral("x"));
    sheet.protect();
    workbook::saveXlsx(book, path);
    for (handzip::Entry& e : handzip::entriesOf(path))
        if (isXmlPart(e.name) && e.data.size() < 4096)
            parts.push_back(std::move(e.data));
    return parts;
}

// What a writer gone wrong, a flipped bit or a cut leaves in a part; and what is left to expat.
const std::vector<std::string> Pieces{"<",
                                      ">",
                                      "&",
                                      ";",
                                      "\"",
                                      "'",
                                      ":",
                                      "/",
                                      " ",
                                      "=",
                                      "x",
                                      "xmlns",
                                      "xmlns:p=\"u\"",
                                      "p:",
                                      "&#0;",
                                      "&#x110000;",
                                      "&#xD800;",
                                      "&#65;",
                                      "&amp",
                                      "]]>",
                                      "\xff",
                                      "\xc3",
                                      "\xef\xbf\xbe",
                                      "\x01",
                                      "\x7f",
                                      "\xc2\x85",
                                      "<!--",
                                      "-->",
                                      "<?",
                                      "?>",
                                      "<![CDATA[",
                                      std::string(1, '\0'),
                                      "xml:",
                                      "xmlns:xml",
                                      "http://www.w3.org/XML/1998/namespace",
                                      "</a>",
                                      "<a>",
                                      "1.p",
                                      "encoding",
                                      "version",
                                      "\t",
                                      "\xed\xa0\x80",
                                      "\xf4\x90\x80\x80",
                                      "\xc3\xa9",
                                      "a:b:c",
                                      "_",
                                      "<!DOCTYPE a>",
                                      "xmlns=\"\"",
                                      "xmlns:p=\"\"",
                                      "&#xFFFE;",
                                      "&#x1F;",
                                      "&#x10FFFF;",
                                      " xmlns:q=\"u\" ",
                                      " q:x=\"2\" ",
                                      "u"};

std::string mutated(std::string part, std::mt19937& random) {
    const int changes = 1 + int(random() % 3);
    for (int i = 0; i < changes; ++i) {
        const std::size_t at = random() % (part.size() + 1);
        switch (random() % 4) {
        case 0:
            part.insert(at, Pieces[random() % Pieces.size()]);
            break;
        case 1:
            part.erase(at, 1 + random() % 4);
            break;
        case 2:
            if (at < part.size())
                part[at] = char(random());
            break;
        default:
            if (at < part.size())
                part.insert(random() % (part.size() + 1), part.substr(at, 1 + random() % 20));
        }
    }
    return part;
}

} // namespace

// The quick pass passes no part expat refuses: over parts as the program and other programs write
// them, each changed as a writer gone wrong or damage changes it, a fixed seeded sample. Both ways
// counted: the parts it passes (all expat passes too) and those it leaves to expat, which expat
// passes (a comment, a processing instruction, ...) or refuses. Every part the program writes, and
// the shapes of other writers, it passes itself: else the update would pay expat's price for them.
TEST(XmlCheck, TheQuickPassPassesNothingExpatRefuses) {
    const std::vector<std::string> seeds = seedParts();
    for (const std::string& seed : seeds) {
        EXPECT_TRUE(xmlscan::scan(seed).sound) << seed;
        EXPECT_TRUE(expatPasses(seed)) << seed;
    }
    std::mt19937 random(20261216);
    int quick = 0, leftPassed = 0, leftRefused = 0, wrong = 0;
    constexpr int Cases = 40000;
    for (int i = 0; i < Cases; ++i) {
        const std::string part = mutated(seeds[std::size_t(i) % seeds.size()], random);
        const bool passes = expatPasses(part);
        if (xmlscan::scan(part).sound) {
            ++quick;
            if (!passes && ++wrong <= 5)
                ADD_FAILURE() << "passed by the quick pass, refused by expat:\n" << part;
        } else {
            ++(passes ? leftPassed : leftRefused);
        }
    }
    std::printf("quick pass: %d of %d changed parts passed by it (expat passes them all: %d wrong); left to "
                "expat %d it passes and %d it refuses; %zu parts unchanged, all passed by it\n",
                quick, Cases, wrong, leftPassed, leftRefused, seeds.size());
    EXPECT_EQ(wrong, 0);
    // The sample reaches both sides: parts passed quickly, and parts expat alone can tell.
    EXPECT_GT(quick, Cases / 20);
    EXPECT_GT(leftPassed, 0);
}

// A part the quick pass passes is checked by the check's own rules all the same, in the same words
// as when expat read it: its declaration's version and encoding, and UTF-16 said so.
TEST(XmlCheck, TheQuickPassKeepsTheCheckOwnRules) {
    for (const std::string& part :
         {std::string(R"(<?xml version="1.1" encoding="utf-8" standalone="no"?><a/>)"),
          std::string("<a/>")}) {
        ASSERT_TRUE(xmlscan::scan(part).sound);
        EXPECT_FALSE(faultOf(part).has_value());
    }
    const struct {
        std::string part;
        QString why;
    } refused[] = {
        {R"(<?xml version="1.0" encoding="UTF-16"?><a/>)",
         QString(msg::XmlDeclaresAnother).arg(QString("UTF-16"), QString("UTF-8"))},
        {R"(<?xml version="1.0" encoding="ISO-8859-1"?><a/>)",
         QString(msg::XmlEncodingNotAllowed).arg(QString("ISO-8859-1"))},
        {utf16("<a/>", true, false), QString(msg::XmlUnmarkedUtf16)},
    };
    ASSERT_TRUE(xmlscan::scan(refused[0].part).sound);
    ASSERT_TRUE(xmlscan::scan(refused[1].part).sound);
    for (const auto& r : refused) {
        SCOPED_TRACE(r.why.toStdString());
        const std::optional<NotXml> fault = faultOf(r.part);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->why, r.why);
    }
}
