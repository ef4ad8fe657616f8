// The document's dictionaries and XRECORDs as the extension dictionaries of the entities and
// records that own them: each dictionary names its owner (the entity or record, or the
// dictionary it is an entry of) as its owner and its reactor, as CAD programs write them.
#include <unordered_set>

#include "drawing/dwg/objects/dictionary.h"
#include "drawing/dwg/objects/group.h"
#include "drawing/dwg/objects/xrecord_values.h"
#include "drawing/dwg/writer/writer_context.h"

namespace vx::drawing::dwg {

namespace {

constexpr auto kTypeDictionary = static_cast<std::uint16_t>(ObjectType::kDictionary);
constexpr int kVariableSchemaCode = 280;

ObjectCommon Owned(std::uint16_t type, Handle h, Handle owner) {
  ObjectCommon c;
  c.prefix.type = type;
  c.prefix.handle = h;
  c.owner = owner;
  c.reactors = {owner};
  return c;
}

class TreeWriter {
 public:
  explicit TreeWriter(WriterContext& ctx) : ctx_(ctx) {
    for (std::size_t i = 1; i < ctx_.doc.objects.size(); ++i)
      if (const std::uint64_t h = ctx_.doc.objects[i].handle; h != 0) ctx_.written_handles.emplace(h, ctx_.objects[i]);
  }

  void Write(std::uint32_t index, Handle owner) {
    if (index == 0 || index >= ctx_.doc.objects.size() || !written_.insert(index).second) return;
    const DrawingObject& o = ctx_.doc.objects[index];
    const Handle h = ctx_.objects[index];
    if (o.kind == ObjectKind::kGroup) {
      GroupObject g;
      g.common = Owned(kTypeGroup, h, owner);
      for (const RecordValue& v : o.values) {
        if (v.code == kGroupDescription) g.description = ctx_.text.Of(v.text);
        else if (v.code == kGroupUnnamed) g.unnamed = static_cast<std::uint16_t>(v.integer);
        else if (v.code == kGroupSelectable) g.selectable = static_cast<std::uint16_t>(v.integer);
        else if (v.code == kGroupEntity)
          if (const Handle member = Written(v.handle); member != 0) g.entities.push_back(member);
      }
      ctx_.stream.Add(g, h);
      return;
    }
    if (o.kind == ObjectKind::kVariable) {
      DictionaryVarObject v;
      v.common = Owned(kTypeDictionaryVar, h, owner);
      for (const RecordValue& value : o.values)
        if (value.code == kVariableSchemaCode) v.schema = static_cast<std::uint8_t>(value.integer);
      v.value = ctx_.text.Of(VariableValue(o));
      ctx_.stream.Add(v, h);
      return;
    }
    if (o.kind == ObjectKind::kXRecord) {
      XRecordObject x;
      x.common = Owned(kTypeXRecord, h, owner);
      x.cloning = o.cloning;
      x.data = XRecordOfValues(o.values, ctx_.stream.FileVersion(), EedTextForm{ctx_.text, ctx_.code_page_number},
                               [&](Handle read) { return Written(read); }, x.refs);
      ctx_.stream.Add(x, h);
      return;
    }
    DictionaryObject d;
    d.common = Owned(kTypeDictionary, h, owner);
    d.cloning = o.cloning;
    d.hard_owner = o.hard_owner ? 1 : 0;
    for (const DictionaryEntry& e : o.entries)
      if (e.object != 0 && e.object < ctx_.doc.objects.size() && e.object != index)
        d.items.push_back({ctx_.text.Of(e.key), ctx_.objects[e.object]});
    ctx_.stream.Add(d, h);
    for (const DictionaryEntry& e : o.entries) Write(e.object, h);
  }

 private:
  // A reference as the saved file has it: to the object or entity of that handle read; a
  // handle that names nothing the save writes is written as none.
  Handle Written(Handle read) const {
    auto it = ctx_.written_handles.find(read);
    return it == ctx_.written_handles.end() ? 0 : it->second;
  }

  WriterContext& ctx_;
  std::unordered_set<std::uint32_t> written_;
};

}  // namespace

Handle OwnXDictionary(WriterContext& ctx, std::uint32_t object, Handle owner) {
  if (object == 0 || object >= ctx.objects.size()) return 0;
  ctx.xdictionary_taken.resize(ctx.objects.size());
  if (ctx.xdictionary_taken[object]) return 0;
  ctx.xdictionary_taken[object] = true;
  ctx.xdictionaries.emplace_back(object, owner);
  return ctx.objects[object];
}

void WriteObjectTrees(WriterContext& ctx) {
  TreeWriter trees(ctx);
  for (const auto& [object, owner] : ctx.xdictionaries) trees.Write(object, owner);
}

}  // namespace vx::drawing::dwg
