#pragma once
// A cad object drawing into a recording control, initialised with a chosen scale factor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "component/cad.h"
#include "tests/support/recording_control.h"

namespace vx::testing {

class DrawingCallTest : public ::testing::Test {
 protected:
  RecordingControl control;
  ScopedControl scoped{control};
  cad c;

  // Init with the scale factor, then forget the calls Init made.
  void Start(float scale) {
    ASSERT_TRUE(c.Init("", scale));
    control.calls.clear();
  }
  drawing::Document& Doc() { return control.Data(); }
  const drawing::Entity& Only() {
    EXPECT_EQ(Doc().entities.size(), 1u);
    return Doc().entities.at(0);
  }
  template <class G>
  const G& OnlyAs() {
    const G* g = std::get_if<G>(&Only().geometry);
    EXPECT_NE(g, nullptr);
    static const G none{};
    return g ? *g : none;
  }
  void UseLayer(std::string name) { c.SetCurrentLayer(name); }
};

}  // namespace vx::testing
