"""Prints the contours of a DXF drawing as ezdxf reads it: per POLYLINE a line 'closed' or
'open' and then one line 'x y' per vertex, in the drawing's units."""
import sys

import ezdxf

document = ezdxf.readfile(sys.argv[1])
print(document.dxfversion)
for entity in document.modelspace():
    if entity.dxftype() != "POLYLINE":
        print("other", entity.dxftype())
        continue
    print("closed" if entity.is_closed else "open")
    for vertex in entity.vertices:
        x, y, _ = vertex.dxf.location
        print(repr(x), repr(y))
