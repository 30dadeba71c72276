#pragma once

#include "platform/workbook/Range.h"

#include <QString>
#include <new>
#include <pugixml.hpp>
#include <string>
#include <string_view>

// How the patcher's pieces (XlsxPatcher, SheetWalk, SheetView) read the XML of a package's
// parts: elements by their local name, whatever prefix the writer gave them.
namespace workbook::partxml {

// Parts may carry a namespace prefix ("x:c"); they are matched by their local name.
inline std::string_view localName(const char* name) {
    std::string_view n(name);
    const auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

inline pugi::xml_node child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && localName(c.name()) == local)
            return c;
    return {};
}

inline QString qs(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A cell's reference as its "r" carries it: "K74".
inline std::string cellRef(int row, int col) {
    return cellAddress(row, col).toStdString();
}

// A node or attribute pugixml made: an empty one means its memory ran out.
template <class Made> Made made(Made made) {
    if (!made)
        throw std::bad_alloc();
    return made;
}

// The text of a string item: its own <t>, or its rich-text runs' <t> joined; phonetic runs
// are not part of it.
inline QString stringItemText(pugi::xml_node si) {
    QString out;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = localName(c.name());
        if (n == "t")
            out += qs(c.child_value());
        else if (n == "r")
            out += qs(child(c, "t").child_value());
    }
    return out;
}

} // namespace workbook::partxml
