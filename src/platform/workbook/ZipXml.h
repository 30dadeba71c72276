#pragma once

#include "platform/workbook/Archive.h"
#include "platform/workbook/EntryCheck.h"
#include "platform/workbook/LibzipReading.h"
#include "platform/workbook/Package.h"
#include "platform/workbook/ZipIndex.h"
#include "platform/workbook/ZipWriter.h"

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <zip.h>

// The pieces of an .xlsx package the writer's finishing step and the patcher share: what they
// all speak of (Package.h), an open archive (Archive.h, read through the program's own index of
// a plain one, ZipIndex.h, or through libzip, LibzipReading.h), the check of its entries
// (EntryCheck.h), its XML parts read (here), and an archive written front to back in one pass
// (ZipWriter.h).
namespace workbook::package {

// An XML entry parsed, whitespace kept so text round-trips; raises Failure.
pugi::xml_document readXml(zip_t* z, const std::string& name, std::uint64_t limit = NoLimit);
pugi::xml_document readXml(const Archive& archive, const std::string& name, std::uint64_t limit = NoLimit);
// Parses XML text as readXml does; false when it is not well-formed.
bool parseXml(pugi::xml_document& doc, const std::string& data);
// The document as compact XML text.
std::string xmlText(const pugi::xml_document& doc);

} // namespace workbook::package
