#include "reader/import.h"

#include <memory>
#include <utility>

namespace vandrix {

void ImportDocument(TDocument &doc, TDocumentStructure structure, const platform::TFileStamp &stamp) {
  doc.Fonts = std::move(structure.Fonts);
  doc.ImportedFonts = doc.Fonts.size();
  doc.Colors = std::move(structure.Colors);
  doc.ImportedColors = doc.Colors.size();
  doc.Lookup = {};  // made from the registries at the first lookup
  // New colours follow the table's entries; in a new table, its empty first
  // one. A table whose entries reach past index 65535 leaves no room: 65536.
  std::int64_t count = structure.ColorTable.Found ? structure.ColorTable.Count : 1;
  doc.FirstColorId = static_cast<std::uint32_t>(count < 1 ? 1 : count < 65536 ? count : 65536);
  doc.FontNumbers = structure.FontNumbers;
  doc.LastShapeId = structure.HighestShapeId;
  doc.LastShapeZ = structure.HighestShapeZ;
  doc.Opened.Stamp = stamp;
  doc.Opened.Structure = std::make_shared<const TDocumentStructure>(std::move(structure));
}

std::shared_ptr<const TDocumentStructure> KeptStructure(const TDocument &doc) {
  return std::static_pointer_cast<const TDocumentStructure>(doc.Opened.Structure);
}

}  // namespace vandrix
