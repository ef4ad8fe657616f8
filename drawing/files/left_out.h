#pragma once
// What a save leaves out of the file: the entities whose kinds the writers do not carry
// (those read as the "other" kind, by their DXF names; tables; multilines of a style the files
// do not hold; multileaders in DWG 2000), in model space and in blocks; the objects of
// dictionaries (extension dictionaries and the named object dictionary) that the document did
// not keep when it was read (Document::objects_left_out).
#include <string>
#include <vector>

#include "drawing/files/files.h"
#include "drawing/model/document.h"

namespace vx::drawing {

// One text for a file that cannot hold everything ("3 entities not written: MULTILEADER 2,
// LIGHT 1": the kinds by count, the most first), or none. A DWG file of `dwg_version` also
// leaves out the regions, solids and bodies it cannot hold (dwg/writer/modeler_versions.h);
// what a DXF file cannot hold its writer names.
std::vector<std::string> LeftOutOfSave(const Document& doc, FileFormat format = FileFormat::kDxf,
                                       dwg::Version dwg_version = dwg::kDefaultWrittenVersion);

}  // namespace vx::drawing
