#pragma once

#include "platform/workbook/Archive.h"
#include "platform/workbook/EntryCheck.h"
#include "platform/workbook/LibzipReading.h"
#include "platform/workbook/Package.h"
#include "platform/workbook/XmlCheck.h"
#include "platform/workbook/ZipIndex.h"
#include "platform/workbook/ZipWriter.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <zip.h>

// The pieces of an .xlsx package the writer's finishing step and the patcher share: what they
// all speak of (Package.h), an open archive (Archive.h, read through the program's own index of
// a plain one, ZipIndex.h, or through libzip, LibzipReading.h), the check of its entries
// (EntryCheck.h), the check of its XML parts (XmlCheck.h), its XML parts read (here), and an
// archive written front to back in one pass (ZipWriter.h).
namespace workbook::package {

// An XML entry checked (XmlCheck.h), made UTF-8 and parsed, whitespace kept so text
// round-trips, its declaration naming UTF-8; raises Failure.
pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
pugi::xml_document readXml(const Archive& archive, const std::string& name, std::uint64_t limit = NoLimit);
// Parses XML text as readXml does; false when it is not well-formed.
bool parseXml(pugi::xml_document& doc, const std::string& data);
// A part read in UTF-16 is parsed as UTF-8 and written so: its declaration is made to say so.
void declareUtf8(pugi::xml_document& doc);
// The document as compact XML text, in UTF-8.
std::string xmlText(const pugi::xml_document& doc);

} // namespace workbook::package
