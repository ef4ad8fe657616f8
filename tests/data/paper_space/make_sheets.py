#!/usr/bin/python3
"""Writes sheets.dxf (DXF 2018) with ezdxf: a drawing whose paper space holds what the layout
tests need. Run again only to change the fixture: ./make_sheets.py OUT.dxf

Model space: a square 0..100 on layer 0, a line across it on layer HIDDEN, a circle of radius
20 at (50, 50) on layer 0. Layout "Plan" (the active sheet, an A4 landscape sheet in mm): a
frame polyline, a text, and two viewports: one 120 x 80 around (80, 110) showing the whole
square at 1:1.25 (view height 100) with HIDDEN frozen, one 60 x 60 around (225, 110) showing
the circle's centre at 1:1 (view height 60), turned by 30 degrees, clipped by a closed
polyline drawn before it. Layout "Details": a line and one viewport at 2:1 (view height 30).
Layout "Whole": two viewports each showing the whole of model space inside it (nothing cut),
one at 1:2, one at 1:4 turned by 45 degrees, for pictures laid over ezdxf's (whose drawing
add-on of ezdxf 0.18 does not cut a viewport's view).
"""
import sys

import ezdxf


def main(out):
    doc = ezdxf.new("R2018", setup=False)
    doc.layers.add("HIDDEN", color=1)
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0), (100, 0), (100, 100), (0, 100)], close=True)
    msp.add_line((0, 0), (100, 100), dxfattribs={"layer": "HIDDEN"})
    msp.add_circle((50, 50), 20)

    doc.layouts.rename("Layout1", "Plan")
    plan = doc.layouts.get("Plan")
    plan.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    plan.add_lwpolyline([(5, 5), (292, 5), (292, 205), (5, 205)], close=True)
    plan.add_text("SHEET", dxfattribs={"height": 5, "insert": (20, 190)})
    whole = plan.add_viewport(center=(80, 110), size=(120, 80), view_center_point=(50, 50), view_height=100)
    whole.frozen_layers = ["HIDDEN"]
    clip = plan.add_lwpolyline([(200, 85), (250, 85), (250, 135), (200, 135)], close=True)
    turned = plan.add_viewport(center=(225, 110), size=(60, 60), view_center_point=(50, 50), view_height=60)
    turned.dxf.view_twist_angle = 30
    turned.dxf.clipping_boundary_handle = clip.dxf.handle
    turned.dxf.flags = turned.dxf.flags | 0x10000

    details = doc.layouts.new("Details")
    details.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    details.add_line((10, 10), (100, 10))
    details.add_viewport(center=(150, 105), size=(100, 60), view_center_point=(50, 50), view_height=30)

    whole = doc.layouts.new("Whole")
    whole.page_setup(size=(297, 210), margins=(0, 0, 0, 0), units="mm")
    whole.add_viewport(center=(80, 105), size=(100, 100), view_center_point=(50, 50), view_height=200)
    turned = whole.add_viewport(center=(210, 105), size=(80, 80), view_center_point=(0, 70.71067811865476),
                                view_height=320)
    turned.dxf.view_twist_angle = 45
    doc.saveas(out)


if __name__ == "__main__":
    main(sys.argv[1])
