# SPDX-License-Identifier: GPL-2.0-or-later
"""Prints the DXF version and what ezdxf's audit finds, then the contours of the drawing as
ezdxf reads them: per POLYLINE a line 'closed' or 'open' and then one line 'x y' per vertex,
in the drawing's units."""
import sys

import ezdxf

document = ezdxf.readfile(sys.argv[1])
print(document.dxfversion)
auditor = document.audit()
print(len(auditor.errors) + len(auditor.fixes), "found by the audit")
for entity in document.modelspace():
    if entity.dxftype() != "POLYLINE":
        print("other", entity.dxftype())
        continue
    print("closed" if entity.is_closed else "open")
    for vertex in entity.vertices:
        x, y, _ = vertex.dxf.location
        print(repr(x), repr(y))
