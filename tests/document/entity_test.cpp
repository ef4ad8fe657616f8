// Entities that hold their ellipse or insert record in a box behave as plain values.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "drawing/model/entity.h"

namespace vx::drawing {
namespace {

Entity InsertOf(std::uint32_t block, double x) {
  InsertGeom g;
  g.block = block;
  g.insertion = Point{x, 0, 0};
  return Entity{g};
}

TEST(BoxedEntity, CopiesOwnTheirRecord) {
  Entity original = InsertOf(3, 1);
  Entity copy = original;
  As<InsertGeom>(copy.geometry).insertion.x = 9;
  EXPECT_EQ(As<InsertGeom>(original.geometry).insertion.x, 1);

  Entity assigned = InsertOf(0, 0);
  assigned = original;
  As<InsertGeom>(original.geometry).block = 7;
  EXPECT_EQ(As<InsertGeom>(assigned.geometry).block, 3u);

  // A moved-from entity that is given a new value is whole again.
  Entity moved = std::move(assigned);
  assigned = copy;
  EXPECT_EQ(As<InsertGeom>(assigned.geometry).insertion.x, 9);
  EXPECT_EQ(As<InsertGeom>(moved.geometry).block, 3u);

  // Growing a list moves the boxes along with their entities.
  std::vector<Entity> list;
  for (std::uint32_t i = 0; i < 100; ++i) list.push_back(InsertOf(i, i));
  for (std::uint32_t i = 0; i < 100; ++i) EXPECT_EQ(As<InsertGeom>(list[i].geometry).block, i);
}

TEST(BoxedEntity, LookupsAndVisitsSeeTheRecords) {
  EllipseGeom e;
  e.semi_major = 2;
  Entity ellipse{e};
  EXPECT_TRUE(Holds<EllipseGeom>(ellipse.geometry));
  EXPECT_FALSE(Holds<InsertGeom>(ellipse.geometry));
  EXPECT_EQ(AsIf<InsertGeom>(&ellipse.geometry), nullptr);
  ASSERT_NE(AsIf<EllipseGeom>(&ellipse.geometry), nullptr);

  double seen = VisitGeometry(
      [](auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, EllipseGeom>) return g.semi_major;
        else return -1.0;
      },
      ellipse.geometry);
  EXPECT_EQ(seen, 2);

  ellipse.geometry = LineGeom{{0, 0, 0}, {1, 1, 0}};
  EXPECT_TRUE(Holds<LineGeom>(ellipse.geometry));
}

}  // namespace
}  // namespace vx::drawing
