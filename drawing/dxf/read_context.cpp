/*
 * Holds the lookups and record reading that the DXF readers share. Names from the file are
 * resolved to layers, linetypes, text styles and sheets of the document, and a name not met before
 * adds an entry, so a reference may come ahead of its definition. Results are cached by the raw
 * name, which spares decoding when it recurs. The values handed out are positions in the
 * document's lists or codes built from them, so these lists may grow but must not be reordered
 * during reading.
 */
#include "drawing/dxf/read_context.h"

#include "core/text_case.h"
#include "drawing/model/line_styles.h"

namespace vx::drawing::dxf {

namespace {
constexpr std::size_t kKeptWarnings = 20;
constexpr int kEmbeddedObject = 101;
}

// "$PAPER_SPACE" and "*Paper_Space" share the key "*PAPER_SPACE" and so one sheet. The four sheet
// lists grow together here, as one index serves them all.
std::size_t ReadContext::SheetOf(std::string_view name) {
  std::string key = UpperText(name);
  if (!key.empty() && key.front() == '$') key.front() = '*';
  for (std::size_t k = 0; k < sheet_keys.size(); ++k)
    if (sheet_keys[k] == key) return k;
  sheets.emplace_back();
  sheet_keys.push_back(key);
  std::string shown(name);
  if (!shown.empty() && shown.front() == '$') shown.front() = '*';
  sheet_names.push_back(std::move(shown));
  sheet_handles.emplace_back();
  return sheets.size() - 1;
}

ReadContext::ReadContext(Document& d, GroupReader& r) : doc(d), in(r) {
  // Layers already in the document are entered first, so a file that names one gets it instead of
  // a second layer.
  for (std::size_t i = 0; i < doc.layers.size(); ++i) layer_names_.emplace(UpperText(doc.layers[i].name), i);
  for (std::size_t i = 0; i < doc.linetypes.size(); ++i) linetype_names_.emplace(UpperText(doc.linetypes[i].name), i);
}

// Layers and linetypes are found through maps, first by the raw name as it stands (no text to
// decode for most entities), then by the decoded name without case, which is how names are
// the same (the raw bytes are in the file's code page, so they are not upper-cased as UTF-8).
LayerId ReadContext::LayerOf(std::string_view raw) {
  if (raw.empty()) return 0;
  if (raw == last_layer_raw_) return last_layer_;
  std::string key(raw);
  auto found = layers_.find(key);
  LayerId id = 0;
  if (found != layers_.end()) {
    id = found->second;
  } else {
    std::string decoded = Decode(raw);
    auto named = layer_names_.find(UpperText(decoded));
    if (named != layer_names_.end()) {
      id = named->second;
    } else {
      // The size before the push is the position the new layer will have.
      id = doc.layers.size();
      layer_names_.emplace(UpperText(decoded), id);
      doc.layers.push_back(drawing::Layer{std::move(decoded)});
    }
    // Each raw spelling gets its own entry, so "Walls" and "WALLS" lead to the same layer without
    // being decoded again.
    layers_.emplace(std::move(key), id);
  }
  last_layer_raw_ = std::string(raw);
  last_layer_ = id;
  return id;
}

// The pointer returned is good until the next linetype is added, which may move the list.
drawing::Linetype* ReadContext::FileLinetype(std::string_view decoded) {
  std::string upper = UpperText(decoded);
  auto found = linetype_names_.find(upper);
  if (found != linetype_names_.end()) return &doc.linetypes[found->second];
  linetype_names_.emplace(std::move(upper), doc.linetypes.size());
  doc.linetypes.push_back(drawing::Linetype{std::string(decoded), {}, {}});
  return &doc.linetypes.back();
}

// Tries by layer (also for an empty name), by block, the built-in styles, and last the document's
// own linetypes.
std::int32_t ReadContext::LinetypeOf(std::string_view raw) {
  std::string key(raw);
  auto found = linetypes_.find(key);
  if (found != linetypes_.end()) return found->second;
  const std::string decoded = Decode(raw);
  const std::string upper = UpperText(decoded);
  std::int32_t code = kLineStyleSolid;
  if (upper.empty() || upper == "BYLAYER") {
    code = kLineStyleByLayer;
  } else if (upper == "BYBLOCK") {
    code = kLineStyleByBlock;
  } else {
    bool ours = false;
    for (const LineStyleDef& def : kLineStyles) {
      if (UpperText(def.linetype) == upper) {
        code = def.code;
        ours = true;
      }
    }
    if (!ours) {
      drawing::Linetype* t = FileLinetype(decoded);
      // The position in the list is added to the first file code, so the linetype at position 3
      // gets kFirstFileLineStyle + 3.
      code = kFirstFileLineStyle + static_cast<std::int32_t>(t - doc.linetypes.data());
    }
  }
  linetypes_.emplace(std::move(key), code);
  return code;
}

std::uint32_t ReadContext::TextStyleOf(std::string_view raw) {
  if (raw.empty()) return 0;
  if (raw == last_style_raw_) return last_style_;  // most texts share the style before
  last_style_raw_ = std::string(raw);
  auto found = text_styles_.find(last_style_raw_);
  if (found != text_styles_.end()) return last_style_ = found->second;
  std::string decoded = Decode(raw);
  std::int64_t at = doc.FindTextStyle(decoded);
  if (at < 0) {
    at = static_cast<std::int64_t>(doc.text_styles.size());
    drawing::TextStyle t;
    t.name = std::move(decoded);
    doc.text_styles.push_back(std::move(t));
  }
  const bool standard = EqualsNoCase(doc.text_styles[static_cast<std::size_t>(at)].name, "STANDARD");
  // Shifted by one because 0 is taken by Standard: the style at position 2 gives 3, while Standard
  // gives 0 wherever it stands.
  const std::uint32_t style = standard ? 0 : static_cast<std::uint32_t>(at + 1);
  text_styles_.emplace(std::string(raw), style);
  return last_style_ = style;
}

drawing::TextStyle& ReadContext::StyleRecord(std::string_view raw, bool shape_file) {
  if (!shape_file) {
    // Called for its effect: it adds the style when the name is new, so the search below finds it.
    // An empty name adds nothing and may go on to the new record at the end.
    TextStyleOf(raw);
    const std::int64_t at = doc.FindTextStyle(Decode(raw));
    if (at >= 0) return doc.text_styles[static_cast<std::size_t>(at)];
  }
  drawing::TextStyle t;
  t.name = Decode(raw);
  doc.text_styles.push_back(std::move(t));
  return doc.text_styles.back();
}

void ReadContext::ReadRecord(std::vector<Group>& groups, std::vector<Group>* xdata) {
  groups.clear();
  if (xdata != nullptr) xdata->clear();
  Group g;
  // The part moves forward and does not return to kOwn within a record. For codes 10, 101, 10,
  // 1001, 1040 the first 10 goes to groups, the 101 and second 10 are dropped, and the last two go
  // to xdata.
  enum { kOwn, kEmbedded, kExtended } part = kOwn;
  while (in.Next(g)) {
    if (g.code == 0) {
      in.PushBack(g);
      return;
    }
    // Extended data, and the embedded object of an R2018 MTEXT, repeat codes of the record.
    if (g.code == xdata::kApplication) part = kExtended;
    else if (g.code == kEmbeddedObject && part == kOwn) part = kEmbedded;
    if (part == kOwn) groups.push_back(g);
    else if (part == kExtended && xdata != nullptr) xdata->push_back(g);
  }
}

// Just a group of code 0 ends the skip; the same text under another code is passed over.
bool ReadContext::SkipTo(std::string_view end) {
  Group g;
  while (in.Next(g)) {
    if (g.code == 0 && g.text == end) return true;
  }
  return false;
}

// Counts beyond the kept texts: after 25 warnings the count is 25 and the list holds the first 20.
void ReadContext::Warn(std::size_t where, const std::string& what) {
  ++warning_count_;
  if (warnings_.size() < kKeptWarnings) warnings_.push_back(in.Where(where) + ": " + what);
}

}  // namespace vx::drawing::dxf
