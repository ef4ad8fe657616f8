/*
 * Lets tests run drawing calls against a control that logs each document operation and keeps the
 * resulting document. A test calls Start, draws through the cad object, then checks the log or the
 * stored entities. The table of calls serves tests that loop over the drawing methods to check
 * step order or to make single operations fail.
 */
#pragma once
// A cad object drawing into a recording control, initialised with a chosen scale factor.
#include <gmock/gmock.h>
#include <functional>
#include <gtest/gtest.h>

#include "component/cad.h"
#include "tests/support/recording_control.h"

namespace vx::testing {

// Every drawing call once, with the document operations it makes after the layer lookup
// (on a layer that exists), in order.
struct DrawingCallCase {
  const char* name;
  std::function<void(cad&)> call;
  std::vector<std::string> after_layer;
};

// Built once, on first use, and shared by the tests that loop over it. FillPolygon appears twice
// because style 0 reads the entity's colour back for the fill, while style 2 sets a fill colour
// without that read. The active document fetches before each step are not listed.
inline const std::vector<DrawingCallCase>& EveryDrawingCall() {
  static const std::vector<DrawingCallCase> cases{
      {"DrawLine", [](cad& k) { k.DrawLine(0, 0, 1, 1, 0, 1, 2); },
       {"AddLine", "LayerName", "SetEntityLayer", "SetColor", "SetLineStyle", "SetPenWidth", "Update"}},
      {"DrawRectangle", [](cad& k) { k.DrawRectangle(0, 0, 1, 1, 0, 1, 2); },
       {"AddRectangle", "LayerName", "SetEntityLayer", "SetColor", "SetLineStyle", "SetPenWidth", "Update"}},
      {"FillRectangle", [](cad& k) { k.FillRectangle(0, 0, 1, 1, 0, 0.5f); },
       {"AddRectangle", "LayerName", "SetEntityLayer", "Rotate", "SetColor", "Color", "SetFillColor",
        "SetFillPattern", "Update"}},
      {"DrawPolygon", [](cad& k) { k.DrawPolygon(RealArray::Of({0, 0, 1, 0, 1, 1}), 0, 1, 2); },
       {"AddPolyline", "LayerName", "SetEntityLayer", "SetColor", "SetPenWidth", "Update"}},
      {"FillPolygon 0", [](cad& k) { k.FillPolygon(RealArray::Of({0, 0, 1, 0, 1, 1}), 0, 0); },
       {"AddPolyline", "LayerName", "SetEntityLayer", "SetColor", "Color", "SetFillColor", "SetFillPattern",
        "Update"}},
      {"FillPolygon 2", [](cad& k) { k.FillPolygon(RealArray::Of({0, 0, 1, 0, 1, 1}), 0, 2); },
       {"AddPolyline", "LayerName", "SetEntityLayer", "SetColor", "SetFillColor", "SetFillPattern", "Update"}},
      {"DrawEllipse", [](cad& k) { k.DrawEllipse(0, 0, 1, 1, 0, 1, 2); },
       {"AddEllipse", "LayerName", "SetEntityLayer", "SetColor", "SetLineStyle", "SetPenWidth", "Update"}},
      {"DrawArc", [](cad& k) { k.DrawArc(0, 0, 1, 0, 1, 0, 1, 2); },
       {"AddArc", "LayerName", "SetEntityLayer", "SetColor", "SetLineStyle", "SetPenWidth", "Update"}},
      {"DrawPie", [](cad& k) { k.DrawPie(0, 0, 1, 0, 1, 0, 2); },
       {"AddArc", "LayerName", "SetEntityLayer", "SetColor", "Color", "SetFillColor", "SetFillPattern",
        "SetPenWidth", "Update"}},
      {"DrawString2", [](cad& k) { k.DrawString2("t", 0, 0, 1, 0, 0); },
       {"AddText", "LayerName", "SetEntityLayer", "SetTextRotation", "SetColor", "Update"}},
      {"DrawString", [](cad& k) {
         // An empty font pointer still yields a text entity, by the same steps as DrawString2.
         std::shared_ptr<FontObject> none;
         k.DrawString("t", 0, 0, none, 0, 0);
       },
       {"AddText", "LayerName", "SetEntityLayer", "SetTextRotation", "SetColor", "Update"}},
    };
  return cases;
}

class DrawingCallTest : public ::testing::Test {
 protected:
  RecordingControl control;
  // Must stay declared after the control it refers to and before the cad object, so that members
  // are destroyed in the reverse order and the control outlives both.
  ScopedControl scoped{control};
  cad c;

  // Init with the scale factor, then forget the calls Init made.
  void Start(float scale) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(c.Init("", scale));
    control.calls.clear();
  }
  drawing::Document& Doc() { return control.Data(); }
  // Records a failure when the count is not one, then returns the first entity; with an empty
  // list, at() throws instead of reading out of bounds. Clearing the entities ends the life of the
  // returned reference.
  const drawing::Entity& Only() {
    EXPECT_EQ(Doc().entities.size(), 1u);
    return Doc().entities.at(0);
  }
  template <class G>
  const G& OnlyAs() {
    const G* g = drawing::AsIf<G>(&Only().geometry);
    EXPECT_NE(g, nullptr);
    // Returned when the entity is of another kind, so the test fails without dereferencing null.
    // It is static because a reference to a plain local would dangle.
    static const G none{};
    return g ? *g : none;
  }
  // Taking the name by value lets tests pass literals and still hands over a named string.
  // SetCurrentLayer keeps its own copy, and the layer itself is made only by a later drawing call.
  void UseLayer(std::string name) { c.SetCurrentLayer(name); }
};

}  // namespace vx::testing
