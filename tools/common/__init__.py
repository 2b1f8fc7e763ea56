"""What the data generators under tools/ share: writing their files (output), the art manifests (art), the scene
and UI building blocks (layout) and the posed bike and rider pictures (rig).

A generator imports it as a package, with tools/ put on sys.path from the script's own location:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    from common import layout
"""
