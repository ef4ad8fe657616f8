// Our R2000 files against the form of CAD programs' own R2000 files (the corpus), part by
// part: BLOCK and ENDBLK with their links stored and null, every table record marked as
// referenced, the second header's size counting every byte between its sentinels, the
// AuxHeader's dates those of the header, every hatch with a seed point, the variables
// dictionary, entities that store their links only when they cannot imply them, and the
// objects each kind of file holds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "drawing/dwg/reader/object_source.h"
#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/hatch.h"
#include "drawing/dwg/objects/header_variables.h"
#include "drawing/dwg/objects/table_entry.h"
#include "drawing/dwg/objects/reader_fields.h"
#include "drawing/dwg/container/sentinels.h"
#include "drawing/engine.h"
#include "tests/support/corpus.h"

namespace vx::drawing::dwg {

// The common part of any table record.
template <class IO>
void Fields(IO& io, TableEntry& e) {
  EntryData(io, e);
}

namespace {

using reading::ObjectSource;

std::uint32_t Rl(const std::vector<std::uint8_t>& f, std::size_t at) {
  return static_cast<std::uint32_t>(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16)) | (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

std::size_t Find(const std::vector<std::uint8_t>& f, const Sentinel& s, std::size_t from = 0) {
  for (std::size_t i = from; i + s.size() <= f.size(); ++i)
    if (std::memcmp(f.data() + i, s.data(), s.size()) == 0) return i;
  return f.size();
}

struct Form {
  bool block_links_null = true;    // every BLOCK and ENDBLK stores null previous/next links
  bool records_referenced = true;  // every table record has the "referenced" bit
  bool second_header_size_exact = false;
  bool aux_dates_of_header = false;  // the AuxHeader's dates are the header's, and set
  bool hatches_seeded = true;        // every hatch has a seed point
  bool variables = false;            // AcDbVariableDictionary holds DICTIONARYVAR objects
  // No entity stores previous and next links that are the handles beside its own (the "no
  // links" bit implies those); how many imply them.
  bool links_stored_only_when_needed = true;
  std::size_t implied_links = 0;
  std::set<std::string> kinds;       // object kinds (fixed types by number, classes by name)
};

bool IsTableRecord(std::uint16_t t) {
  switch (static_cast<ObjectType>(t)) {
    case ObjectType::kBlockHeader: case ObjectType::kLayer: case ObjectType::kStyle: case ObjectType::kLtype:
    case ObjectType::kView: case ObjectType::kUcs: case ObjectType::kVport: case ObjectType::kAppid:
    case ObjectType::kDimstyle: case ObjectType::kVx:
      return true;
    default:
      return false;
  }
}

Form FormOf(const std::vector<std::uint8_t>& f) {
  Form form;
  const FileMap map = ReadFileMap(f);
  ObjectSource objects(map);
  std::map<Handle, std::size_t> at;
  for (std::size_t i = 0; i < objects.Count(); ++i) {
    at[objects.HandleAt(i)] = i;
    const std::uint16_t t = objects.TypeAt(i);
    const DwgClass* c = t >= kFirstClassType ? map.ClassOf(t) : nullptr;
    form.kinds.insert(c ? c->dxf_name : std::to_string(t));
    if (t == reading::kBlock || t == reading::kEndblk) {
      const EntityOnlyObject o = objects.Read<EntityOnlyObject>(i);
      form.block_links_null = form.block_links_null && !o.common.nolinks && o.common.prev == 0 && o.common.next == 0;
    } else if (IsTableRecord(t)) {
      form.records_referenced = form.records_referenced && objects.Read<TableEntry>(i).flag64;
    } else if (t == reading::kHatch) {
      form.hatches_seeded = form.hatches_seeded && !objects.Read<HatchObject>(i).seeds.empty();
    }
    if (objects.IsEntityType(t) && t != reading::kBlock && t != reading::kEndblk) {
      const EntityCommon e = objects.Read<EntityOnlyObject>(i).common;
      const Handle h = objects.HandleAt(i);
      form.implied_links += e.nolinks;
      form.links_stored_only_when_needed =
          form.links_stored_only_when_needed && (e.nolinks || e.prev != h - 1 || e.next != h + 1);
    }
  }
  // The variables dictionary, named by the named object dictionary (handle 0xC).
  const DictionaryObject root = objects.Read<DictionaryObject>(at.at(0xC));
  for (const DictionaryItem& item : root.items) {
    if (item.name != "AcDbVariableDictionary") continue;
    const DictionaryObject vars = objects.Read<DictionaryObject>(at.at(item.object));
    form.variables = !vars.items.empty();
    for (const DictionaryItem& v : vars.items) {
      const std::uint16_t t = objects.TypeAt(at.at(v.object));
      form.variables = form.variables && map.ClassOf(t) && map.ClassOf(t)->dxf_name == "DICTIONARYVAR";
    }
  }
  const std::size_t second = Find(f, kSecondHeaderBegin, map.locators[2].seeker);
  form.second_header_size_exact = second < f.size() && Find(f, kSecondHeaderEnd, second) == second + 16 + Rl(f, second + 16);
  FieldReader io(map.header_bytes.data(), map.header_begin_bit, map.header_end_bit, map.version);
  HeaderVariables h;
  Fields(io, h);
  const std::size_t aux = map.locators[5].seeker;
  // Dates after the marker, versions, save counts, the version pairs, 6 shorts and 5 longs.
  const std::size_t dates = aux + 3 + 2 + 2 + 4 + 4 + 2 + 2 + 4 + 8 + 12 + 20;
  form.aux_dates_of_header = h.tdcreate.days != 0 && Rl(f, dates) == h.tdcreate.days &&
                             Rl(f, dates + 4) == h.tdcreate.ms && Rl(f, dates + 8) == h.tdupdate.days &&
                             Rl(f, dates + 12) == h.tdupdate.ms;
  return form;
}

std::vector<std::uint8_t> OurFile() {
  EngineDocument d;
  EntityId pie = d.AddArc(Point{20, 30, 0}, 3, 0, 2);
  d.SetFillColor(pie, 5);
  d.SetFillPattern(pie, 3);
  d.AddLine(Point{0, 0, 0}, Point{10, 5, 0});
  d.AddText("Panel", Point{1, 1, 0}, 2.5);
  Document doc = d.Data();
  doc.blocks.push_back(Block{"Part", {}, {Entity{LineGeom{{0, 0, 0}, {1, 1, 0}}}}});
  const std::string bytes = WriteDwg(doc);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST(CorpusForm, OurFilesHaveTheFormOfCadProgramsFiles) {
  const Form ours = FormOf(OurFile());
  EXPECT_TRUE(ours.block_links_null);
  EXPECT_TRUE(ours.records_referenced);
  EXPECT_TRUE(ours.second_header_size_exact);
  EXPECT_TRUE(ours.aux_dates_of_header);
  EXPECT_TRUE(ours.hatches_seeded);
  EXPECT_TRUE(ours.variables);
  EXPECT_TRUE(ours.links_stored_only_when_needed);
  EXPECT_GT(ours.implied_links, 0u);
  std::set<std::string> kinds;
  std::size_t implied_links = 0;
  for (const auto& file : testing::CorpusFiles({"AC1015"})) {
    SCOPED_TRACE(file.filename().string());
    const Form theirs = FormOf(testing::FileBytes(file));
    EXPECT_TRUE(theirs.block_links_null);
    EXPECT_TRUE(theirs.records_referenced);
    EXPECT_TRUE(theirs.second_header_size_exact);
    EXPECT_TRUE(theirs.aux_dates_of_header);
    EXPECT_TRUE(theirs.hatches_seeded);
    EXPECT_TRUE(theirs.links_stored_only_when_needed);
    implied_links += theirs.implied_links;
    kinds.insert(theirs.kinds.begin(), theirs.kinds.end());
  }
  // CAD programs imply links wherever they can, as we do.
  EXPECT_GT(implied_links, 500u);
  // Every kind of object we write is one that CAD programs write in R2000 files too.
  for (const std::string& kind : ours.kinds) EXPECT_TRUE(kinds.count(kind)) << kind;
}

}  // namespace
}  // namespace vx::drawing::dwg
