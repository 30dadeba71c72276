#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The quick pass of the XML check (XmlCheck.h). Expat reads a workbook's parts at some hundred
// megabytes a second, and a book of hundreds of sheets holds megabytes of XML: checking every
// part of it cost more than the rest of an update. Nearly every part is written by a program in
// a plain shape (elements, attributes, text, the five named entities and character references,
// ASCII names under namespaces declared on the way), which one pass over the bytes can prove
// well-formed several times faster. The scan answers Sound only for a part it has proved
// well-formed as expat, reading with namespaces, finds it; anything else, a fault or only a
// shape it does not follow (a comment, a processing instruction, a CDATA section, a document
// type, a name beyond ASCII, a control character, a reserved namespace, a tag or open elements
// far longer than any real part's), is Unsure, and expat reads the part from its start, finding
// what is wrong and where in its own words. So the verdict on every part, and the words for a
// fault, are expat's; the scan only spares it the parts it would pass. The check's own rules on
// the declaration (the version, the encoding named) are applied to what the scan found there.
namespace workbook::package::xmlscan {

// The XML declaration as the part gives it: its version and encoding as written (no reference
// can stand in either).
struct Declaration {
    std::string_view version;
    std::optional<std::string_view> encoding;
};

struct Outcome {
    bool sound = false; // proved well-formed; false: unsure, left to expat
    std::optional<Declaration> declaration;
};

// Scans a whole part given as UTF-8 (its byte-order mark taken off). Takes no more memory than
// the names of the elements open at once and the namespaces declared on them, both bounded:
// past the bounds it answers unsure.
Outcome scan(std::string_view utf8);

} // namespace workbook::package::xmlscan
